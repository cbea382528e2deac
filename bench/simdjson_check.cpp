// The floor under `orbelin-data check FILE`, as a whole process: read FILE with simdjson and
// parse the array text (from the first "[" to the last "]") with its DOM parser, once.
//
//   simdjson_check FILE
#include <simdjson.h>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: simdjson_check FILE\n");
        return 2;
    }
    simdjson::padded_string text;
    if (simdjson::padded_string::load(argv[1]).get(text)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string_view all(text.data(), text.size());
    const std::size_t first = all.find('[');
    const std::size_t last = all.rfind(']');
    if (first == std::string_view::npos || last == std::string_view::npos || last < first) {
        std::fprintf(stderr, "%s: no array\n", argv[1]);
        return 1;
    }
    simdjson::dom::parser parser;
    simdjson::dom::array groups;
    // The file's own padding follows the array text, so it is parsed where it lies.
    if (parser.parse(all.data() + first, last - first + 1, false).get(groups)) {
        std::fprintf(stderr, "%s: not valid JSON\n", argv[1]);
        return 1;
    }
    std::printf("%zu groups\n", groups.size());
    return 0;
}
