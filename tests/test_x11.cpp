// How frames reach an X server.
#include "ScopedEnv.h"
#include "platform/X11.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <optional>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

TEST(X11ImageTransfer, GoesByTheSocketUnlessThePlayerHasChosen) {
    const char* name = "QT_XCB_NO_MITSHM";
    struct Case {
        std::optional<QString> set;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {std::nullopt, "1"}, // not set: no shared memory
        {"0", std::nullopt}, // the player keeps shared memory
        {"1", "1"},          // the player's own choice stays
        {"", ""},            // set but empty: Qt's meaning, untouched
    };
    const ScopedEnv player(name);
    for (const Case& c : cases) {
        player.set(c.set);
        ChooseX11ImageTransfer();
        EXPECT_EQ(qEnvironmentVariableIsSet(name), c.expected.has_value()) << c.set.value_or("(unset)").toStdString();
        if (c.expected) {
            EXPECT_EQ(qgetenv(name), *c.expected);
        }
    }
}

} // namespace
