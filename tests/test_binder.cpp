/*
 * Emits the signals of controls and timers by hand and checks what Binder passes on to a window's
 * handlers. A GameError thrown in a handler must end as a text in the error report and not leave
 * the emit. Events bound with event, or code given to run, get through while a box is open; ticks
 * bound with timer, or code given to runTimer, are dropped. The last fixture tests the tick rule
 * on the main window.
 */
#include "Fixture.h"
#include "platform/Binder.h"
#include "platform/Error.h"
#include "platform/Keys.h"
#include "platform/TickTimer.h"
#include "widgets/Controls.h"

#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

// An error box that stays open until the test closes it.
struct BoxErrors : ErrorReport {
    QStringList shown;
    // Set by the tests alone: show() records a text but does not open the box, so a reported error
    // does not hold back later ticks by itself.
    bool open = false;
    void show(const QString& text) override { shown << text + u'.'; }
    bool showing() const override { return open; }
};

// A window's handlers, as plain members.
struct Handlers : QObject {
    QList<int> keys;
    int clicks = 0;
    int ticks = 0;
    void Edit1KeyUp(int key) {
        keys << key;
        // Escape stands for a failing handler. The key is stored before the throw, so the test can
        // see that the handler was reached.
        if (key == VkEscape)
            throw GameError::cannotOpen(QStringLiteral("/x/Language/Language.sbx"));
    }
    void LOKClick() { ++clicks; }
    void TActionTimer() { ++ticks; }
};

struct Binding : ::testing::Test {
    BoxErrors errors;
    Handlers window;
    Binder<Handlers> binder{window, errors};
};

TEST_F(Binding, AControlsEventReachesItsHandlerWithItsArgumentsAndAGameErrorEndsInOneBox) {
    TEdit edit(QStringLiteral("Edit1"), nullptr, {0, 0, 10, 10});
    TLabel label(QStringLiteral("LOK"), nullptr, {0, 0, 10, 10}, QStringLiteral("OK"));
    binder.event(&edit, &TEdit::keyReleased, &Handlers::Edit1KeyUp);
    binder.event(&label, &TLabel::clicked, &Handlers::LOKClick);

    emit edit.keyReleased(VkReturn);
    emit label.clicked();
    EXPECT_EQ(window.keys, QList<int>{VkReturn});
    EXPECT_EQ(window.clicks, 1);
    EXPECT_TRUE(errors.shown.isEmpty());

    EXPECT_NO_THROW(emit edit.keyReleased(VkEscape));
    EXPECT_EQ(errors.shown, QStringList{"Cannot open file /x/Language/Language.sbx."});
    emit edit.keyReleased(VkLeft);
    EXPECT_EQ(window.keys, (QList<int>{VkReturn, VkEscape, VkLeft})) << "the binding stays after a failure";

    errors.open = true;
    emit label.clicked();
    EXPECT_EQ(window.clicks, 2) << "a control's event is the player's: it is not held back by an open box";
}

TEST_F(Binding, ATimersTickDoesNothingWhileAnErrorBoxIsOpen) {
    TickTimer timer;
    binder.timer(&timer, &TickTimer::tick, &Handlers::TActionTimer);
    emit timer.tick();
    EXPECT_EQ(window.ticks, 1);
    errors.open = true;
    emit timer.tick();
    emit timer.tick();
    EXPECT_EQ(window.ticks, 1);
    errors.open = false;
    // The two ticks under the open box are lost, not made up for: the count goes from 1 to 2, not
    // to 4.
    emit timer.tick();
    EXPECT_EQ(window.ticks, 2);

    // The windows' own entry points keep the same rule.
    errors.open = true;
    binder.runTimer([&] { ++window.ticks; });
    binder.run([&] { ++window.clicks; });
    EXPECT_EQ(window.ticks, 2);
    EXPECT_EQ(window.clicks, 1);
}

// The main window's game tick is bound through the same rule: the cloth stands
// still under an open box and goes on once it is closed.
class UnderAnErrorBox : public scrubbix::testing::GameFixture {
protected:
    BoxErrors box;
};

TEST_F(UnderAnErrorBox, TheGameTickOfTheMainWindowStandsStill) {
    Services withBox = services();
    withBox.errors = &box;
    TForm1 form(withBox);
    random.draws = {630, 430, 0};
    form.LStartGameMouseUp();
    form.FormKeyDown(VkRight);
    const int x = form.S.PlayerX;
    box.open = true;
    // Emitted directly, so no time has to pass; the cloth moves by Speed on the tick that gets
    // through.
    emit form.TAction->tick();
    EXPECT_EQ(form.S.PlayerX, x);
    box.open = false;
    emit form.TAction->tick();
    EXPECT_EQ(form.S.PlayerX, x + form.S.Speed);
    form.TAction->stop();
}

} // namespace
