#pragma once

#include "platform/Files.h"

#include <QHash>
#include <QString>
#include <utility>

namespace scrubbix {

// What a reader keeps of the files it has read, by path, while each file stays
// as it was: a file is read again only once its stamp (FileStamp: device,
// inode, size, modification and change times) has moved. A file is kept only
// under a settled stamp (StampSettled), as a file changed within its file
// system's time step could change again without a new stamp. With a byte cap,
// the least recently used files go first once the rest no longer fit.
template <class Value> class FileCache {
public:
    using Bytes = qint64 (*)(const Value&);

    FileCache() = default;
    // Keeps at most `byteCap` bytes as `bytes` counts them (the file in use always stays).
    FileCache(qint64 byteCap, Bytes bytes) : byteCap_(byteCap), bytes_(bytes) {}

    // What is kept for the file while its stamp is unchanged (one look at the
    // file), else nullptr, the stale entry gone. Valid until the next change of the cache.
    Value* find(const QString& path) {
        auto it = entries_.find(path);
        if (it == entries_.end())
            return nullptr;
        FileStamp now;
        if (!StampOf(path, &now) || !(now == it->stamp)) {
            entries_.erase(it);
            return nullptr;
        }
        it->lastUse = ++uses_;
        return &it->value;
    }

    // What is kept for the file, without looking at it; nullptr when nothing is.
    Value* kept(const QString& path) {
        auto it = entries_.find(path);
        return it == entries_.end() ? nullptr : &it->value;
    }

    // Keeps what was read of the file under the stamp of the bytes read, where
    // that stamp has settled; true when it is kept.
    bool keep(const QString& path, const FileStamp& stamp, Value value) {
        if (!StampSettled(stamp)) {
            entries_.remove(path);
            return false;
        }
        entries_.insert(path, Entry{stamp, std::move(value), ++uses_});
        trim(path);
        return true;
    }

    // After a kept value has grown: the least recently used others go until the rest fit.
    void trim(const QString& inUse) {
        if (!bytes_)
            return;
        qint64 total = 0;
        for (const Entry& e : std::as_const(entries_))
            total += bytes_(e.value);
        while (total > byteCap_ && entries_.size() > 1) {
            auto oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it.key() != inUse && (oldest == entries_.end() || it->lastUse < oldest->lastUse))
                    oldest = it;
            total -= bytes_(oldest->value);
            entries_.erase(oldest);
        }
    }

    void clear() { entries_.clear(); }
    qsizetype size() const { return entries_.size(); }

private:
    struct Entry {
        FileStamp stamp;
        Value value;
        quint64 lastUse = 0;
    };
    QHash<QString, Entry> entries_;
    quint64 uses_ = 0;
    qint64 byteCap_ = 0;
    Bytes bytes_ = nullptr;
};

} // namespace scrubbix
