// contentgen: writes the sample data set, and packs or unpacks single
// packed images for people who make content.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ContentGenerator.h"
#include "FileIo.h"
#include "platform/codec/PackedImage.h"
#include "PackedImageWriter.h"
#include "PngFile.h"

namespace {

constexpr const char* kUsage =
    "usage: contentgen generate --manifests DIR --out DIR [--fonts DIR] [--jobs N] [--stamp FILE]\n"
    "       contentgen pack IN.png OUT.ean\n"
    "       contentgen unpack IN.ean OUT.png\n";

// Returns the process exit code: 1 when reading, decoding or writing fails. unpack() follows the
// same rule, while 2 is kept for wrong usage.
int pack(const std::string& in, const std::string& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!contentgen::FileIo::read(in, bytes, error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    contentgen::Picture pic = contentgen::PngFile::decode(bytes, error);
    // An empty picture is the failure sign of the decoder. The file name is added to the message
    // here.
    if (pic.empty()) {
        std::fprintf(stderr, "contentgen: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // unpack() reads with this same key, so the two commands have to change together or they can
    // no longer read each other's files.
    if (!contentgen::FileIo::write(out, contentgen::PackedImageWriter::encode(pic, contentgen::kPackedImageKey, 9),
                                   error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int unpack(const std::string& in, const std::string& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!contentgen::FileIo::read(in, bytes, error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    platform::codec::Picture decoded;
    if (!platform::codec::PackedImage::read(bytes, std::string(contentgen::kPackedImageKey), decoded, &error)) {
        std::fprintf(stderr, "contentgen: %s is not a packed image: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // The codec has its own picture type, so the pixels are copied into the one PngFile takes.
    // assign() replaces the whole buffer, so its length comes from the decoded pixels and has to
    // match width times height.
    contentgen::Picture pic(decoded.width, decoded.height);
    pic.pixels().assign(decoded.pixels.begin(), decoded.pixels.end());
    if (!contentgen::FileIo::write(out, contentgen::PngFile::encode(pic, 9), error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int generate(int argc, char** argv) {
    std::string manifests, out, stamp, fonts = "/usr/share/fonts/truetype/dejavu";
    // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of one job.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    // Options start after the command word and are read in pairs, name then value. The check for a
    // value comes before the name is looked at, so even an unknown option in last place is
    // reported as lacking one. If an option is repeated, the last value wins.
    for (int k = 2; k < argc; ++k) {
        std::string opt = argv[k];
        if (k + 1 >= argc) {
            std::fprintf(stderr, "contentgen: %s needs a value\n%s", opt.c_str(), kUsage);
            return 2;
        }
        std::string value = argv[++k];
        if (opt == "--manifests") manifests = value;
        else if (opt == "--out") out = value;
        else if (opt == "--fonts") fonts = value;
        else if (opt == "--stamp") stamp = value;
        else if (opt == "--jobs") {
            try {
                // Zero and negative counts become 1: "-3" gives one job. Text that is no number,
                // or one too large for int, makes stoi throw and ends with exit code 2.
                jobs = unsigned(std::max(1, std::stoi(value)));
            } catch (const std::exception&) {
                std::fprintf(stderr, "contentgen: --jobs wants a number, not %s\n", value.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "contentgen: unknown option %s\n%s", opt.c_str(), kUsage);
            return 2;
        }
    }
    if (manifests.empty() || out.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    contentgen::ContentGenerator generator(manifests, out, fonts);
    std::vector<std::string> errors;
    if (!generator.run(jobs, errors)) {
        // A run can collect several errors, and all of them are printed before giving up.
        for (const auto& e : errors) std::fprintf(stderr, "contentgen: %s\n", e.c_str());
        return 1;
    }
    // Written last, after a successful run, so a failed run neither creates nor refreshes the
    // stamp.
    if (!stamp.empty()) {
        std::string error;
        if (!contentgen::FileIo::write(stamp, std::string("done\n"), error)) {
            std::fprintf(stderr, "contentgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argc is tested first in each condition, so argv[1] is not compared when no command was
    // given. generate checks its own arguments, while pack and unpack need exactly two paths.
    if (argc >= 2 && std::strcmp(argv[1], "generate") == 0) return generate(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return pack(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) return unpack(argv[2], argv[3]);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        // Requested help goes to standard output with code 0; the same text after a wrong call
        // goes to standard error with code 2.
        std::printf("%s", kUsage);
        return 0;
    }
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}
