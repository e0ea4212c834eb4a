/*
 * Stores JSON objects as newline-terminated lines and reads them back, taking the final newline as
 * the sign that a record was written whole.
 */
#include "platform/JsonLinesFile.h"

#include "engine/Log.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool JsonLinesFile::Append(const nlohmann::ordered_json& record) const {
    std::error_code ec;
    PrivateFolder::Create(std::filesystem::path(_path).parent_path(), ec);
    // Read access is needed for the pread of the last byte below; O_APPEND puts the write at the
    // end whatever the file offset.
    int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::Log::Error("Record not kept (" + _path + "): " + std::strerror(errno));
        return false;
    }
    std::string line = record.dump() + "\n";
    // A line torn by an earlier crash is closed first, so this one stays whole and readable.
    struct stat st {};
    // Starting as a newline means that an empty file, or a failed fstat or pread, adds no
    // separator.
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.insert(line.begin(), '\n');
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // Saved before close, which may overwrite errno.
    int writeErrno = errno;
    ::close(fd);
    if (!ok) engine::Log::Error("Record not kept (" + _path + "): " + std::strerror(writeErrno));
    return ok;
}

std::vector<nlohmann::ordered_json> JsonLinesFile::Records() const {
    std::vector<nlohmann::ordered_json> records;
    std::ifstream in(_path);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break; // no newline yet: a torn last line
        // With exceptions off, malformed or blank lines come back discarded and are skipped,
        // including a torn line that Append has since closed.
        auto record = nlohmann::ordered_json::parse(line, nullptr, false);
        if (!record.is_discarded() && record.is_object()) records.push_back(std::move(record));
    }
    return records;
}

} // namespace platform
