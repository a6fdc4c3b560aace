/*
 * Runs the help window: three section buttons, a text area and a one-second timer, in the language
 * the language file names. Handlers run through binder_, where a GameError that leaves them is
 * reported. HelpSection and HelpLanguage together pick the text file, which is read when another
 * section is clicked or the timer finds a new language. ShowCentred places the window first, then
 * FormShow settles the language. Closing hides the window and drops the section, while
 * HelpLanguage stays. Highlights follow the pointer, but the chosen section keeps its own.
 */
#include "help/FormHelp.h"

#include "catalogue/Catalogue.h"
#include "menu/Language.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "widgets/Controls.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace scrubbix {
namespace {

const QColor WindowGrey(128, 128, 128);
const QColor TextAreaGrey(85, 85, 85);

// The client area of a 450 x 499 window with the usual frame (8 px sides, 30 px title bar).
constexpr QSize ClientSize(434, 461);
const QMargins UsualFrame(8, 30, 8, 8);

// One section's text file in both languages, as paths relative to HelpDir that path() completes.
struct SectionFiles {
    const char* english;
    const char* german;
};
// Exactly as the files are named beside the program, lower-case p included; in
// the order of the sections.
constexpr SectionFiles Files[3] = {
    {"Help\\Content.sbx", "Help\\Inhalt.sbx"},
    {"Help\\Technical problems.sbx", "Help\\Technisches.sbx"},
    {"Help\\Information.sbx", "Help\\Info.sbx"},
};

using Section = TFormHelp::Section;
// None is left out, so loops over this array get a real button from sectionButton each time.
constexpr Section Sections[] = {Section::Content, Section::TechnicalProblems, Section::Information};

// Every line end the file uses becomes a line break of the text area.
QString ShownText(QString text) {
    // The pair has to go first: were lone carriage returns replaced before it, "a\r\nb" would
    // become "a\n\nb" and show an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

// The two lambdas given to centring_ are only stored here and called from centreOn onwards, after
// construction, so a subclass's frame() and clockMs() are the ones used.
TFormHelp::TFormHelp(const Services& s, QWidget* parent)
    : QWidget(parent), services(s), Memo2(services.locations, QStringLiteral("Memo2")),
      centring_(
          *this, UsualFrame, [this] { return frame(); }, [this] { return clockMs(); }) {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Scrubbix! - Help"));
    setWindowIcon(QIcon(QStringLiteral(":/scrubbix.png")));
    resize(ClientSize);
    setFont(ArialFont(13));
    QPalette p = palette();
    p.setColor(QPalette::Window, WindowGrey);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    // Without tracking, Qt sends moves only while a mouse button is held, and hovering would
    // neither light nor clear a caption.
    setMouseTracking(true);

    // Only the captions answer the pointer.
    auto button = [this](const char* name, QRect shapeBox, QRect labelBox, TShape*& shape, TLabel*& label,
                         void (TFormHelp::*click)(), void (TFormHelp::*move)()) {
        const QString control = QString::fromLatin1(name);
        // The caption is looked up under the label's name: "Content" gives "LContent", whose
        // English text is "CONTENT".
        MakeButton(this, control, shapeBox, labelBox, DesignCaption(u'L' + control), Qt::AlignCenter, shape, label);
        label->setMouseTracking(true);
        binder_.event(label, &TLabel::clicked, click);
        binder_.event(label, &TLabel::mouseMoved, move);
    };
    button("Content", {17, 12, 199, 30}, {19, 15, 195, 24}, ShContent, LContent, &TFormHelp::LContentClick,
           &TFormHelp::LContentMouseMove);
    button("Technical", {226, 12, 199, 30}, {228, 15, 195, 24}, ShTechnical, LTechnical, &TFormHelp::LTechnicalClick,
           &TFormHelp::LTechnicalMouseMove);
    button("Information", {125, 52, 199, 30}, {127, 55, 195, 24}, ShInformation, LInformation,
           &TFormHelp::LInformationClick, &TFormHelp::LInformationMouseMove);

    // A section's caption has no room beside its button's outline.
    for (TLabel* label : {LContent, LTechnical, LInformation})
        label->setTextFit(TextFit::Shrink);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 96, 425, 361);
    Memo1->setReadOnly(true);
    // Comes after setReadOnly, which sets the interaction flags itself and would otherwise replace
    // this choice.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    Memo1->setFont(ArialFont(13, false));
    {
        QPalette mp = Memo1->palette();
        mp.setColor(QPalette::Base, TextAreaGrey);
        mp.setColor(QPalette::Text, Qt::white);
        Memo1->setPalette(mp);
    }
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    Memo1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    binder_.timer(Timer1, &QTimer::timeout, &TFormHelp::Timer1Timer);
    // Ticks begin before the window is first shown; Timer1Timer then finds no HelpLanguage and
    // changes nothing.
    Timer1->start();

    dispatch([this] { FormCreate(); });
}

void TFormHelp::dispatch(const std::function<void()>& handler) { binder_.run(handler); }

QString TFormHelp::path(const QString& relative) const { return DataPath(HelpDir, relative); }

// The enum counts from 1 and the array from 0: TechnicalProblems is 2, so it reads Files[1], in
// German "Help\\Technisches.sbx". None and values out of range give an empty string, which
// loadSectionText takes as nothing to read.
QString TFormHelp::SectionFile(Section section, Language language) {
    const int k = static_cast<int>(section);
    if (k < 1 || k > 3)
        return {};
    const SectionFiles& f = Files[k - 1];
    return QString::fromLatin1(language == Language::German ? f.german : f.english);
}

Button TFormHelp::sectionButton(Section section) const {
    switch (section) {
    case Section::Content: return {ShContent, LContent};
    case Section::TechnicalProblems: return {ShTechnical, LTechnical};
    case Section::Information: return {ShInformation, LInformation};
    case Section::None: break;
    }
    return {};
}

// Centring precedes show(), so the window already opens in its place, reckoned with the usual
// frame the first time. FormShow runs once on either path: directly here, or from showEvent.
void TFormHelp::ShowCentred(QScreen* target) {
    centring_.centreOn(target);
    if (Shown(this))
        dispatch([this] { FormShow(); }); // no new show event for a shown window
    else
        show();
    raise();
    activateWindow();
}

bool TFormHelp::event(QEvent* e) {
    // The base class goes first because it calls showEvent, which tells centring_ that the window
    // has been shown; followFrame ignores reports before that. Centring again from here sends
    // further move events through this method, but they find the frame already accounted for and
    // stop.
    const bool handled = QWidget::event(e);
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate: centring_.followFrame(); break;
    default: break;
    }
    return handled;
}

void TFormHelp::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    centring_.shown();
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // does not count as opening the help again.
    if (!e->spontaneous())
        dispatch([this] { FormShow(); });
}

void TFormHelp::closeEvent(QCloseEvent* e) {
    dispatch([this] { FormClose(); });
    e->accept(); // hidden, not destroyed
}

QMargins TFormHelp::frame() const { return windowHandle() ? windowHandle()->frameMargins() : QMargins(); }

// A steady clock, unlike the time of day, does not jump when the system time is set, so the
// following period keeps its length.
qint64 TFormHelp::clockMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TFormHelp::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    dispatch([this] { FormMouseMove(); });
}

void TFormHelp::FormCreate() {
    HelpDir = services.locations.programDir;
    HelpSection = Section::None;
    HelpLanguage.reset();
}

void TFormHelp::FormShow() {
    // Set before the read, so the window has a language even when the file cannot be read or names
    // none. Captions change only when the file does name one.
    HelpLanguage = Language::English;
    try {
        Memo2.load();
        languageFailureReported_ = false;
    } catch (const GameError&) {
        languageFailureReported_ = true; // the ticks that follow stay quiet about it
        // Passed on so that dispatch reports it; the flag set above keeps the next tick from
        // reporting the same failure again.
        throw;
    }
    if (const std::optional<Language> named = Memo2.language()) {
        HelpLanguage = *named;
        ApplyCaptions(this, true, *named);
    }
}

// The next opening starts with no section chosen and the text area hidden. HelpSection is cleared
// along with the highlights, so a click on the same section counts as a new choice.
void TFormHelp::FormClose() {
    HelpSection = Section::None;
    for (Section k : Sections)
        SetHighlighted(sectionButton(k), false);
    Memo1->hide();
}

// A click on the section already chosen does nothing, not even a sound. The previous section's
// highlight is not cleared here but by the next mouse move, once HelpSection no longer protects
// it.
void TFormHelp::chooseSection(Section section) {
    if (HelpSection == section)
        return;
    services.sound->play(path(sounds::MenuClick));
    SetHighlighted(sectionButton(section), true);
    // Must be set before loadSectionText, which takes the section from this field.
    HelpSection = section;
    Memo1->show();
    loadSectionText();
}

void TFormHelp::loadSectionText() {
    if (!HelpLanguage)
        return;
    const QString file = SectionFile(HelpSection, *HelpLanguage);
    if (file.isEmpty())
        return;
    // The file is read before the text is replaced, so a read that throws leaves the earlier text
    // standing.
    Memo1->setPlainText(ShownText(ReadTextFile(path(file))));
}

// Moves arrive in a stream while the pointer crosses a caption. The highlight serves as the memory
// of having entered it, so the sound plays once per entry and not at all over the chosen section.
void TFormHelp::hoverSection(Section section) {
    for (Section k : Sections) {
        if (k != section && k != HelpSection)
            SetHighlighted(sectionButton(k), false);
    }
    const Button s = sectionButton(section);
    if (IsHighlighted(s.shape))
        return;
    services.sound->play(path(sounds::MenuMove));
    SetHighlighted(s, true);
}

void TFormHelp::FormMouseMove() {
    for (Section k : Sections) {
        if (k != HelpSection)
            SetHighlighted(sectionButton(k), false);
    }
}

void TFormHelp::LContentClick() { chooseSection(Section::Content); }
void TFormHelp::LTechnicalClick() { chooseSection(Section::TechnicalProblems); }
void TFormHelp::LInformationClick() { chooseSection(Section::Information); }
void TFormHelp::LContentMouseMove() { hoverSection(Section::Content); }
void TFormHelp::LTechnicalMouseMove() { hoverSection(Section::TechnicalProblems); }
void TFormHelp::LInformationMouseMove() { hoverSection(Section::Information); }

// HelpLanguage changes first, since loadSectionText reads it. Should the text fail to load, the
// next tick sees no difference and does not try again, so the error is not repeated each second.
void TFormHelp::applyLanguage(Language language) {
    HelpLanguage = language;
    ApplyCaptions(this, true, language);
    if (HelpSection != Section::None)
        loadSectionText();
}

// A hidden window does not read the file. Failures are caught here instead of going to the binder,
// which would report them on each tick; a successful read clears the flag, so a later failure is
// reported anew.
void TFormHelp::Timer1Timer() {
    if (Shown(this)) {
        try {
            Memo2.load();
            languageFailureReported_ = false;
        } catch (const GameError& e) {
            // Such a tick changes nothing; one report while the failure lasts.
            if (!languageFailureReported_) {
                languageFailureReported_ = true;
                services.errors->show(e.text());
            }
            return;
        }
    }
    // Before the first showing the window has no language to change.
    const std::optional<Language> named = Memo2.language();
    if (named && HelpLanguage && *named != *HelpLanguage)
        applyLanguage(*named);
}

} // namespace scrubbix
