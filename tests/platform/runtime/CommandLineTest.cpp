/*
 * Exercises CommandLine::parse, which turns a list of arguments, without the program name, into
 * option fields, a script, a screenshot path and a module name. Good lists must return true and
 * fill the fields; bad ones must return false and leave one exact message in the error string. One
 * test also puts real paths on disk, because parse looks at what a script or storage path refers
 * to. The last one checks the usage text against the option names.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/CommandLine.h"

using platform::runtime::CommandLine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    CommandLine cl;
    std::string error;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so reading it through a signed or
    // narrower type would break the comparison below. The bare last argument becomes the module.
    ASSERT_TRUE(cl.parse({"--headless", "--window", "300x512", "--fullscreen", "--frames", "12", "--script", "s.txt",
                          "--screenshot", "o.png", "--storage", "/tmp/st", "--documents", "/tmp/doc", "--app-dir",
                          "/tmp/app", "--seed", "18446744073709551615", "gameselvane"},
                         &error))
        << error;
    EXPECT_TRUE(cl.options.headless);
    EXPECT_TRUE(cl.options.fullscreen);
    EXPECT_EQ(cl.options.windowWidth, 300);
    EXPECT_EQ(cl.options.windowHeight, 512);
    EXPECT_EQ(cl.options.frames, 12);
    EXPECT_EQ(cl.script, "s.txt");
    EXPECT_EQ(cl.screenshot, "o.png");
    EXPECT_EQ(cl.options.storageDir, "/tmp/st");
    EXPECT_EQ(cl.options.documentsDir, "/tmp/doc");
    EXPECT_EQ(cl.options.appDir, "/tmp/app");
    EXPECT_TRUE(cl.options.seedSet);
    EXPECT_EQ(cl.options.seed, 18446744073709551615ull);
    EXPECT_EQ(cl.module, "gameselvane");
    EXPECT_FALSE(cl.help);
}

TEST(CommandLine, DefaultsLeaveEverythingUnset) {
    CommandLine cl;
    ASSERT_TRUE(cl.parse(std::vector<std::string>{}, nullptr));
    EXPECT_FALSE(cl.options.headless);
    // An unset frame count is -1 while an unset width is 0, so code asking whether an option was
    // given needs a different test for each.
    EXPECT_EQ(cl.options.frames, -1);
    EXPECT_EQ(cl.options.windowWidth, 0);
    EXPECT_FALSE(cl.options.seedSet);
    EXPECT_TRUE(cl.module.empty());
}

TEST(CommandLine, RejectsBadInputNamingIt) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are compared whole, so a change of wording in the parser has to be made here too.
    // "0x10" is read as width 0 by height 10 and refused for the zero side, not taken as
    // hexadecimal. The long seed has twenty nines, which is above 18446744073709551615, and
    // overflow gets the same message as text that is no number. An empty value counts as a missing
    // one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-h"}, "unknown option -h"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-2"}, "bad value for --frames: \"-2\" (expected a whole number)"},
        {{"--frames", "3x"}, "bad value for --frames: \"3x\" (expected a whole number)"},
        {{"--window", "600"}, "bad value for --window: \"600\" (expected WxH, for example 600x1024)"},
        {{"--window", "0x10"}, "bad value for --window: \"0x10\" (expected WxH, for example 600x1024)"},
        {{"--window", "99999x10"}, "bad value for --window: \"99999x10\" (expected WxH, for example 600x1024)"},
        {{"--seed", "abc"}, "bad value for --seed: \"abc\" (expected a whole number)"},
        {{"--seed", "99999999999999999999"}, "bad value for --seed: \"99999999999999999999\" (expected a whole number)"},
        {{"--script", ""}, "--script needs a value"},
        {{"game", "other"}, "more than one module given: \"game\" and \"other\""},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        // The first argument labels a failure, so every row needs at least one.
        EXPECT_FALSE(cl.parse(c.args, &error)) << c.args[0];
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLine, AScriptThatIsAFolderOrStorageThatIsAFileIsRefused) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The process id keeps test runs that go on at the same time from sharing, and deleting, one
    // file.
    const std::string file = folder + "/qx-commandline-" + std::to_string(::getpid()) + ".txt";
    // The unnamed stream closes at the end of this statement, so the file is on disk before parse
    // looks at it.
    std::ofstream(file) << "x";
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(cl.parse({"--script", folder}, &error));
    EXPECT_EQ(error, "--script \"" + folder + "\" is a folder, not a script file");
    EXPECT_FALSE(cl.parse({"--storage", file}, &error));
    EXPECT_EQ(error, "--storage \"" + file + "\" is a file, not a folder");
    // A folder to store in, or a script that does not exist yet, is no error here.
    CommandLine ok;
    EXPECT_TRUE(ok.parse({"--storage", folder, "--script", file + ".absent"}, &error)) << error;
    std::filesystem::remove(file);
}

TEST(CommandLine, HelpAndVersionAreFlagsAndUsageListsOptions) {
    CommandLine cl;
    // Asking for help still counts as a successful parse, even with no module given, so a caller
    // has to look at the flags itself.
    ASSERT_TRUE(cl.parse({"--help", "--version"}, nullptr));
    EXPECT_TRUE(cl.help);
    EXPECT_TRUE(cl.version);
    const std::string u = CommandLine::usage("qxrun");
    for (const char* opt : {"--headless", "--window WxH", "--fullscreen", "--frames N", "--script FILE",
                            "--screenshot FILE", "--storage DIR", "--documents DIR", "--app-dir DIR", "--seed N",
                            "--help", "--version"}) {
        // The value placeholder is part of the searched text, so "--window" listed without "WxH"
        // fails.
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
    }
}

}  // namespace
