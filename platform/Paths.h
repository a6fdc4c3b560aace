#pragma once

#include <QString>

namespace scrubbix {

// The program's directory with exactly one trailing separator.
QString AppDirFrom(const QString& executableFilePath);

// Joins AppDir and one of the game's backslash relative paths ("Sounds\Menu Move.wav").
QString DataPath(const QString& appDir, const QString& relativePath);

} // namespace scrubbix
