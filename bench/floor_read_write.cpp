// The floor under `orbelin-data format FILE OUT`, as a whole process: read FILE into fresh
// memory, write as many bytes to OUT and fsync it. No parse, no text built, no temporary file.
//
//   floor_read_write FILE OUT
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_read_write FILE OUT\n");
        return 2;
    }
    int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0)
        fail(argv[1]);
    const auto size = static_cast<std::size_t>(st.st_size);
    // Fresh memory as Orbelin takes it for a big file: 2 MiB-aligned, in transparent huge pages,
    // so that the floor pays no more page faults than it must.
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t rounded = (size + kHugePage) & ~(kHugePage - 1);
    std::unique_ptr<char, decltype(&std::free)> bytes(
        static_cast<char*>(std::aligned_alloc(kHugePage, rounded)), &std::free);
    if (!bytes)
        fail("aligned_alloc");
    ::madvise(bytes.get(), rounded, MADV_HUGEPAGE);
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::read(in, bytes.get() + done, size - done);
        if (n <= 0)
            fail("read");
        done += static_cast<std::size_t>(n);
    }
    ::close(in);

    int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        fail(argv[2]);
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::write(out, bytes.get() + done, size - done);
        if (n <= 0)
            fail("write");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(out) != 0)
        fail("fsync");
    ::close(out);
    return 0;
}
