/*
 * Desktop implementations, built on Qt and the standard random engine, of three of the interfaces
 * the game reaches through Services; the random engine seeds itself on construction from the
 * milliseconds since midnight.
 */
#pragma once

#include "platform/Services.h"

#include <memory>
#include <random>

class QWidget;

namespace scrubbix {

class QtErrorReport final : public ErrorReport {
public:
    void show(const QString& text) override;
    bool showing() const override { return showing_; }

private:
    bool showing_ = false;
};

class TimeSeededRandom final : public Random {
public:
    TimeSeededRandom() { reseed(); }
    int random(int n) override;
    void reseed() override;

private:
    std::mt19937 engine_;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QString& address) override;
};

} // namespace scrubbix
