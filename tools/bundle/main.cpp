// tideway_bundle: makes a bundle of content templates and everything they need.
//   tideway_bundle --data-dir content --out Player2.twb Player2 [Template ...]
// The file is checked by reading it back before it is written; exit status 1 on any error.
#include "app/App.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleBuilder.h"
#include "platform/data/Content.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Status 2 marks a wrong command line, apart from the 1 of a bundle that could not be made.
int Usage() {
    std::fprintf(stderr, "usage: tideway_bundle --data-dir DIR --out FILE Template [Template ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    std::string out;
    std::vector<std::string> templates;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only with a value after it. A last "--out" without one falls through to
        // the next branch, where its dash leads to the usage text.
        if ((arg == "--data-dir" || arg == "--out") && i + 1 < argc) {
            (arg == "--out" ? out : dataDir) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            templates.push_back(arg);
        }
    }
    if (dataDir.empty() || out.empty() || templates.empty()) {
        return Usage();
    }
    app::RegisterGameBehaviours();
    platform::Content content;
    if (!content.Open(dataDir)) {
        return 1;
    }
    std::string error;
    auto entries = platform::CollectBundleEntries(content, templates, error);
    if (!entries) {
        std::fprintf(stderr, "tideway_bundle: %s\n", error.c_str());
        return 1;
    }
    const std::string bytes = platform::WriteBundleFile(*entries);
    // The bytes are read back from memory before the disk is touched, so a bundle that does not
    // read leaves an existing output file alone.
    if (!platform::Bundle::Read(bytes, out, error)) {
        std::fprintf(stderr, "tideway_bundle: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    // The result is not looked at: a bare "Player2.twb" has no parent directory to make, and a
    // missing directory shows up when the partial file cannot be written.
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    const std::string partial = out + ".partial";
    {
        // The block around the stream closes the file before the rename. The flush pushes the
        // buffered bytes out, and its check also catches a failed open or write.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "tideway_bundle: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    // The output's name appears only once the content is complete; until then the bytes are under
    // ".partial".
    std::filesystem::rename(partial, out, ec);
    if (ec) {
        std::fprintf(stderr, "tideway_bundle: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("%s: %zu entries, %zu bytes\n", out.c_str(), entries->size(), bytes.size());
    return 0;
}
