/*
 * Wraps the POSIX calls so that a caller gets a whole file or an error text. WriteTemp and Commit
 * share nothing but the path and its fixed suffix, so a path takes one writer at a time. A failed
 * write, sync or rename removes the temporary file and leaves the target as it was.
 */
#include "platform/DurableFile.h"

#include "platform/DiskSpace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace platform {

bool DurableFile::Read(const std::string& path, std::string& out, std::string* error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "Cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before it read anything; that is no error, so the read
            // is repeated.
            if (errno == EINTR) continue;
            if (error) *error = "Cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            // The part read so far stays in `out`, so only the return value tells whether it is
            // complete.
            return false;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return true;
}

bool DurableFile::WriteAtomic(const std::string& path, const std::string& content, std::string* error,
                              int mode, bool sync) {
    return WriteTemp(path, content, error, mode, sync) && Commit(path, error, sync);
}

bool DurableFile::WriteTemp(const std::string& path, const std::string& content, std::string* error, int mode,
                            bool sync) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        if (error) *error = "Cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // One write may take fewer bytes than asked: if 4096 of 10000 go through, the next turn starts
    // at offset 4096 with 5904 left.
    while (done < content.size()) {
        int injected = DiskSpace::InjectedWriteError();
        ssize_t n = injected ? -1 : ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // With an injected error no write was made, so errno would be left over from some
            // earlier call.
            int why = injected ? injected : errno;
            if (why == EINTR) continue;
            if (error) *error = "Cannot write " + tmp + ": " + std::strerror(why);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += std::size_t(n);
    }
    int why = sync && ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && !why) why = errno; // closed either way: a failed sync must not leak it
    if (why) {
        if (error) *error = "Cannot sync " + tmp + ": " + std::strerror(why);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool DurableFile::Commit(const std::string& path, std::string* error, bool sync) {
    std::string tmp = path + ".tmp";
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "Cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The new content is already in place here, so a folder that cannot be synced does not turn
    // the result into a failure.
    if (sync) SyncDir(std::filesystem::path(path).parent_path().string());
    return true;
}

void DurableFile::SyncDir(const std::string& dir) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace platform
