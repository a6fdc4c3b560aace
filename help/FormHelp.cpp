#include "help/FormHelp.h"

#include <QIcon>

namespace scrubbix {

TFormHelp::TFormHelp(const Services& s, QWidget* parent) : QWidget(parent), services(s) {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Scrubbix! - Help"));
    setWindowIcon(QIcon(QStringLiteral(":/scrubbix.png")));
}

} // namespace scrubbix
