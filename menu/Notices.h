#pragma once

#include "game/Notice.h"
#include "menu/LanguageFile.h"

#include <QColor>
#include <QString>

namespace scrubbix {

// The text in a language.
QString NoticeText(Notice n, Language language);
QColor NoticeColour(Notice n);

// Whole-text comparisons, exact and with case, in either language.
bool ShowsNotice(const QString& text, Notice n);
bool ShowsCrashNotice(const QString& text);                  // life lost or game over
bool ShowsBonusNotice(const QString& text);                  // one of the four bonus messages
bool ShowsStartHint(const QString& text, Language language); // the current language only

// The timer that clears a notice again: the speed notice and the bonus notices
// have one each; the start hint and the crash notices stay.
enum class NoticeTimer { None, Speed, Bonus };
NoticeTimer TimerOf(Notice n);

} // namespace scrubbix
