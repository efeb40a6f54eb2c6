// `cmake --install` into a scratch DESTDIR: every file a Linux desktop looks for is there,
// the installed programs run from their installed place, and the menu entry names them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Holds what a shell command printed on standard output and its exit code; status stays -1 when
// popen fails or the process ends by a signal, so a check against 0 then fails.
struct ShellRun {
  std::string out;
  int status = -1;
};

// Runs a shell command line; its standard error goes to the test's own.
ShellRun Shell(const std::string& command) {
  ShellRun run;
  // popen runs the line through /bin/sh, which is why callers can put variable assignments,
  // quoting and redirections into `command`.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  // pclose returns the wait status; only a normal exit yields its code, and a death by signal is
  // reported as -1.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Single-quoted for the shell; the paths here hold no quote of their own.
std::string Quoted(const fs::path& path) {
  // The quotes keep a temporary path with blanks as one shell word; nothing inside is escaped.
  return "'" + path.string() + "'";
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the icon bytes as they are; a file that cannot be opened gives an empty
  // string, which the icon test's size check catches.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Installs the build once for the whole suite into a fresh folder; every test then looks only
// below that folder.
class InstalledTree : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of `pattern`,
    // which afterwards holds the created folder's name.
    std::string pattern = (fs::temp_directory_path() / "arvelle_destdir_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    destdir_ = pattern;
    // DESTDIR with --prefix /usr puts every file under destdir_/usr; cmake's standard output is
    // dropped, while its errors still reach the test log.
    const ShellRun install =
        Shell("DESTDIR=" + Quoted(destdir_) +
              " '" ARVELLE_CMAKE "' --install '" ARVELLE_BUILD_DIR "' --prefix /usr >/dev/null");
    // When this assertion fails, the install has not happened, and SetUp below skips each test
    // instead of checking an empty tree.
    ASSERT_EQ(install.status, 0) << "cmake --install failed";
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    // The error_code overload keeps teardown from throwing when the folder is missing.
    fs::remove_all(destdir_, ignored);
  }
  void SetUp() override {
    // The command-line program is installed in every build, so its absence means the suite setup
    // failed.
    if (!fs::exists(destdir_ / "usr/bin/arvelle-calc")) GTEST_SKIP() << "nothing was installed";
  }

  // Maps a prefix-relative path such as "bin/arvelle-calc" to destdir_/usr/bin/arvelle-calc.
  static fs::path Installed(const std::string& path) { return destdir_ / "usr" / path; }

  // Set once in SetUpTestSuite and shared by all tests of the suite.
  static inline fs::path destdir_;
};

TEST_F(InstalledTree, HoldsEveryFileTheDesktopAndThePackageLookFor) {
  std::vector<std::string> files = {"bin/arvelle-calc", "share/man/man1/arvelle-calc.1.gz",
                                    "share/doc/arvelle/copyright",
                                    "share/doc/arvelle/changelog.gz"};
  // The desktop program, its menu entry, metadata and icons are expected only when the build has
  // the GUI.
  if (ARVELLE_WITH_GUI) {
    files.insert(files.end(), {"bin/Arvelle", "share/man/man1/Arvelle.1.gz",
                               "share/applications/org.example.arvelle.Arvelle.desktop",
                               "share/metainfo/org.example.arvelle.Arvelle.metainfo.xml",
                               "share/icons/hicolor/16x16/apps/arvelle.png",
                               "share/icons/hicolor/32x32/apps/arvelle.png",
                               "share/icons/hicolor/48x48/apps/arvelle.png",
                               "share/icons/hicolor/scalable/apps/arvelle.svg"});
  }
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
}

TEST_F(InstalledTree, InstalledCalcPrintsWhatTheBuiltOnePrints) {
  // Both runs use the C locale, so neither can print decimal commas and the outputs compare byte
  // for byte.
  const ShellRun installed = Shell("LC_ALL=C " + Quoted(Installed("bin/arvelle-calc")));
  const ShellRun built = Shell("LC_ALL=C '" ARVELLE_BUILT_CALC "'");
  EXPECT_EQ(installed.status, 0);
  // rfind at position 0 is a prefix test: the output must begin with the table header.
  EXPECT_EQ(installed.out.rfind("Bolts\tAngle\tX Axis\tY Axis\tX^2\tY^2\tP [kN]\n", 0), 0u)
      << installed.out;
  EXPECT_EQ(installed.out, built.out);
}

TEST_F(InstalledTree, BothProgramsAnswerVersionWithoutADisplay) {
  std::vector<std::string> programs = {"bin/arvelle-calc"};
  if (ARVELLE_WITH_GUI) programs.push_back("bin/Arvelle");
  for (const std::string& program : programs) {
    // With these variables removed, neither program can reach a display, yet --version must still
    // exit 0.
    const ShellRun run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                               Quoted(Installed(program)) + " --version");
    EXPECT_EQ(run.status, 0) << program;
    EXPECT_EQ(run.out, "Arvelle 2.0\n") << program;
  }
}

// The installed arvelle-calc paints the sheet without a display: the offscreen platform and
// the fonts come from the packages it depends on, not from the build folder.
TEST_F(InstalledTree, InstalledCalcWritesTheSheetWithoutADisplay) {
  if (!ARVELLE_WITH_GUI) GTEST_SKIP() << "the calculation sheet is not built";
  const fs::path pdf = destdir_ / "sheet.pdf";
  // "2>&1 >/dev/null" sends standard error into the pipe first and then discards standard output,
  // so run.out holds only what the program reported on standard error.
  const ShellRun run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C " +
                             Quoted(Installed("bin/arvelle-calc")) + " --pdf " +
                             Quoted(pdf.string()) + " 2>&1 >/dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::ifstream in(pdf, std::ios::binary);
  std::string start(5, '\0');
  in.read(start.data(), 5);
  EXPECT_EQ(start, "%PDF-");
}

// The PNG header's IHDR chunk holds the width and height as big-endian 32-bit numbers.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
  // Reads four bytes from `offset` as a big-endian number; for example, bytes 00 00 00 30 give 48.
  const auto at = [&png](std::size_t offset) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(png.at(offset + i));
    }
    return value;
  };
  // An 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come first, so the
  // width starts at offset 16 and the height at offset 20.
  return {at(16), at(20)};
}

TEST_F(InstalledTree, EachIconIsAsLargeAsItsFolderSays) {
  if (!ARVELLE_WITH_GUI) GTEST_SKIP() << "the desktop program is not built";
  for (const unsigned size : {16u, 32u, 48u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string png =
        ReadFile(Installed("share/icons/hicolor/" + folder + "/apps/arvelle.png"));
    // The height ends at byte 23, so 24 bytes are needed before PngSize may read; a shorter file
    // stops this size with a message.
    ASSERT_GE(png.size(), 24u) << folder;
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(png.substr(1, 3), "PNG") << folder;
    EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << folder;
  }
}

TEST_F(InstalledTree, TheMenuEntryStartsAnInstalledProgramWithAnInstalledIcon) {
  if (!ARVELLE_WITH_GUI) GTEST_SKIP() << "the desktop program is not built";
  std::ifstream entry(Installed("share/applications/org.example.arvelle.Arvelle.desktop"));
  std::string line;
  std::string exec;
  std::string icon;
  // When a key appears more than once, the last line wins; if Exec= is missing, exec stays empty,
  // "bin/" is a folder, and the check below fails.
  while (std::getline(entry, line)) {
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
  }
  EXPECT_TRUE(fs::is_regular_file(Installed("bin/" + exec))) << "Exec=" << exec;
  // The Icon value is a bare name, so the scalable folder is expected to hold it with an .svg
  // extension.
  EXPECT_TRUE(fs::is_regular_file(Installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")))
      << "Icon=" << icon;
}

}  // namespace
