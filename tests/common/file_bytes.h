// A file's bytes, read and written whole, for tests that compare files byte for byte.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace orbelin::test {

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Rewrites the file itself when it exists, so that it keeps its inode and mode.
inline void put(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace orbelin::test
