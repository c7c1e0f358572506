// A temporary folder removed at the end of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace tessary::test {

class TempDir {
public:
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder, which is why
    // a writable string buffer is passed.
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "tessary-XXXXXX").string();
        path_ = ::mkdtemp(templ.data());
    }
    // Owner permissions are restored first, so a folder a test made read-only can still be
    // removed; errors go to ec instead of raising exceptions.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tessary::test
