#pragma once

#include "platform/Services.h"

#include <QWidget>

namespace scrubbix {

// The help window: three help sections read from text files.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(const Services& services, QWidget* parent = nullptr);

    Services services;
};

} // namespace scrubbix
