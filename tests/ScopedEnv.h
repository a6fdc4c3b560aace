#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace scrubbix::testing {

// An environment variable as the test wants it until the end of the scope;
// then it is as it was: set to the same bytes, set but empty, or unset.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
    }
    // Sets the variable, or unsets it for a null value.
    ScopedEnv(const char* name, const std::optional<QString>& value) : ScopedEnv(name) { set(value); }
    ~ScopedEnv() { put(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::optional<QString>& value) const {
        put(value ? std::optional<QByteArray>(value->toLocal8Bit()) : std::nullopt);
    }

    // Sets the variable to bytes as they are, UTF-8 or not.
    void setBytes(const QByteArray& bytes) const { put(bytes); }

private:
    void put(const std::optional<QByteArray>& value) const {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace scrubbix::testing
