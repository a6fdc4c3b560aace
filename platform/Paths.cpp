#include "platform/Paths.h"

#include <QFileInfo>

namespace scrubbix {

QString AppDirFrom(const QString& executableFilePath) {
    QString dir = QFileInfo(executableFilePath).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString DataPath(const QString& appDir, const QString& relativePath) {
    QString rel = relativePath;
    rel.replace(u'\\', u'/');
    return appDir + rel;
}

} // namespace scrubbix
