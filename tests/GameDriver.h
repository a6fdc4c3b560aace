#pragma once

#include "Fixture.h"

#include <variant>
#include <vector>

namespace scrubbix::testing {

// A main window played as the player and its timers play it: keys and
// characters through the window's error boundary, ticks as the tick timer
// delivers them, only while it runs. `f` is the started window.
class GameDriver : public GameFixture {
protected:
    // The steps of a played script.
    struct Key {
        int vk;
    };
    struct Character {};
    struct Ticks {
        int n;
    };
    using Step = std::variant<Key, Character, Ticks>;

    void key(int vk) {
        f->dispatch([this, vk] { f->FormKeyDown(vk); });
    }
    void character() {
        f->dispatch([this] { f->FormKeyPress(); });
    }
    void tick() {
        if (f->TAction->isActive())
            emit f->TAction->tick();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick();
    }
    void play(const std::vector<Step>& script) {
        for (const Step& step : script) {
            if (const Key* k = std::get_if<Key>(&step))
                key(k->vk);
            else if (std::holds_alternative<Character>(step))
                character();
            else
                ticks(std::get<Ticks>(step).n);
        }
    }
    // How often a sound was started.
    int played(const QString& relative) const { return int(sound.played.count(f->path(relative))); }

    TForm1* f = nullptr;
};

} // namespace scrubbix::testing
