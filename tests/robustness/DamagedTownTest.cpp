// The whole town on damaged data, for what only the running town shows: it starts, draws 200 frames
// without an OpenGL error and with the view well covered, prints the failure lines and shows the alerts
// of each program's users, and goes on drawing everything else. A failed texture is, to the town, a
// missing one (DamagedDataTest shows each damaged file gives no record and leaves the binding alone), and
// a failed pair is its loader's error text; so a few runs cover the table: every texture missing at once,
// every texture a small valid image, files that are not regular files, and one broken file of each pair.
// Each run is a child process (this test alone, started again), since the texture cache and the
// shader users' tried flags are process-wide; the child writes its findings to files that the parent checks.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "DamagedFiles.h"
#include "DisplayConnection.h"
#include "TestPlatform.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "world/Clock.h"

namespace fs = std::filesystem;

namespace {

const int kFrames = 200;
const char* const kChildVariable = "DAMAGED_TOWN_CASE_DIR";

struct TownCase {
    std::string name;
    std::vector<DamageCase> damages;
};
void PrintTo(const TownCase& c, std::ostream* os) { *os << c.name; }

std::vector<TownCase> townCases()
{
    TownCase missing{"every_texture_missing", {}}, smaller{"every_texture_smaller", {}};
    for (const std::string& texture : kTextures) {
        missing.damages.push_back({texture, Damage::Missing});
        smaller.damages.push_back({texture, Damage::OtherSize});
    }
    return {missing, smaller,
            {"not_regular_files", {{"asphalt2.png", Damage::Fifo}, {"ground.png", Damage::LoopingSymlink},
                                   {"ProcBump.vert", Damage::Fifo}}},
            // One of each loader error, each pair with its users' alerts.
            {"TimeShifted_vert_missing", {{"TimeShifted.vert", Damage::Missing}}},
            {"ProcBump_frag_truncated", {{"ProcBump.frag", Damage::Truncated}}},
            {"BillTrans_vert_random", {{"BillTrans.vert", Damage::Random}}},
            {"TranspTexture_frag_empty", {{"TranspTexture.frag", Damage::Empty}}}};
}

// ---- child side: the town with the damaged files, 200 frames, findings into files ----

std::vector<std::string> alertTexts;

// fl_alert waits in a nested event loop; this timer, run by that loop, records the box's text and closes it.
void dismissAlert(void*)
{
    if (Fl_Window* modal = Fl::modal()) {
        std::string text;   // the message is the longest label: the others are the icon's and "Close"
        for (int i = 0; i < modal->children(); ++i)
            if (const char* label = modal->child(i)->label())
                if (std::strlen(label) > text.size())
                    text = label;
        alertTexts.push_back(text);
        modal->hide();
    }
    Fl::repeat_timeout(0.02, dismissAlert);
}

int runChild(const char* dir)
{
    std::error_code error;
    fs::current_path(dir, error);
    if (error)
        return 3;
    if (!std::freopen("out.txt", "w", stdout) || !std::freopen("err.txt", "w", stderr))
        return 3;
    endAfter(240);   // a blocked alert or a hang ends the child instead of the test run

    if (!openDisplayPatiently())
        return 5;
    MainWindow mw;
    // The data of the damaged copy alone: not the repository's, which lies next to this test program.
    Fl_Double_Window* window = openTown(mw, "");
    TownViewWidget* view = mw.townView;
    // A smaller view (the controls keep their size) makes the 200 frames cheap on a software renderer.
    window->resize(0, 0, 931 - 560, 616 - 420);
    Fl::add_timeout(0.02, dismissAlert);
    window->show();
    Fl::remove_idle(TownViewWidget::idleTick, view);   // ticks are run below, one per frame
    // Wait for the window to be mapped: until then FLTK draws nothing. A busy X server may take a while;
    // the bound is the child's alarm's, well inside it.
    for (const uint32_t start = msClock(); msClock() - start < 120000;) {
        Fl::wait(0.01);
        view->damage(FL_DAMAGE_CHILD);
        Fl::flush();
        if (view->shown() && !view->damage())
            break;
    }

    int frames = 0, glErrors = 0;
    std::string errorList;
    for (int i = 0; i < kFrames; ++i) {
        Fl::check();
        TownViewWidget::idleTick(view);
        Fl::flush();   // FLTK's redraw: the view's draw, then the buffer swap
        if (!view->damage())
            ++frames;
        view->make_current();
        for (GLenum e; (e = glGetError()) != GL_NO_ERROR; ++glErrors)
            errorList += " " + std::to_string(e);
    }

    // One more frame into the back buffer, read back: how much of it is not sky?
    view->make_current();
    view->draw();
    glFinish();
    const int w = view->w(), h = view->h();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLfloat sky[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
    long notSky = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (std::abs(pixels[i] - sky[0] * 255) > 3 || std::abs(pixels[i + 1] - sky[1] * 255) > 3 ||
            std::abs(pixels[i + 2] - sky[2] * 255) > 3)
            ++notSky;

    std::fflush(stdout);
    std::ofstream result("result.txt");
    result << "frames " << frames << "\nglErrors " << glErrors << errorList << "\nnotSkyPercent "
           << notSky * 100 / (static_cast<long>(w) * h) << "\n";
    for (const std::string& alert : alertTexts)
        result << "alert " << alert << "\n";
    result.close();
    std::_Exit(0);
}

// ---- parent side ----

// What one run of the town in a child process left behind.
struct TownRun {
    int status = 0;
    std::string out, err;
    std::vector<std::string> result;   // frames, GL errors, coverage, then the alerts
    std::string context;               // the town's output, for failure messages
};

// Runs the town on a fresh copy of the data, damaged as c says.
void runTown(const TownCase& c, TownRun& run)
{
    // The data sits one level down, so that ".." (the case directory itself) holds nothing to fall back on.
    const fs::path top = makeTempFolder("damaged-town"), dir = top / "run";
    ASSERT_FALSE(top.empty());
    const fs::path textures = fs::path(SOURCE_DIR) / "Textures/Textures", shaders = fs::path(SOURCE_DIR) / "Shaders";
    fs::create_directories(dir / "Textures");
    fs::copy(textures, dir / "Textures/Textures");
    fs::copy(shaders, dir / "Shaders");
    for (const DamageCase& d : c.damages)
        damageFile(d, dir / (d.shader() ? "Shaders" : "Textures/Textures") / d.file, textures, shaders);
    if (::testing::Test::HasFatalFailure())
        return;

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const ChildRun child = runTestsInAChild(filter, kChildVariable, dir.string());
    run.status = child.status;
    run.out = readFile(dir / "out.txt");
    run.err = readFile(dir / "err.txt");
    run.result = lines(readFile(dir / "result.txt"));
    run.context = "output of the town:\n" + run.out.substr(0, 6000) + "\nstandard error:\n" + run.err.substr(0, 3000);
    fs::remove_all(top);
    ASSERT_TRUE(child.succeeded) << "the town crashed or failed (status " << run.status << ")\n" << run.context;
    ASSERT_GE(run.result.size(), 3u) << run.context;
}

class DamagedTown : public ::testing::TestWithParam<TownCase> {};

TEST_P(DamagedTown, StartsReportsAndKeepsDrawing)
{
    if (const char* dir = std::getenv(kChildVariable))
        std::_Exit(runChild(dir));
    if (!canRunTestsInAChild)
        GTEST_SKIP() << "each whole-town run is this test program started again in a child process: POSIX only";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display: run under xvfb-run";

    const TownCase& c = GetParam();
    TownRun run;
    runTown(c, run);
    if (HasFatalFailure())
        return;
    const std::string& out = run.out;
    const std::vector<std::string> outLines = lines(out);
    const std::vector<std::string>& result = run.result;
    const std::string& context = run.context;
    EXPECT_EQ(result[0], "frames " + std::to_string(kFrames)) << context;
    EXPECT_EQ(result[1], "glErrors 0") << context;
    // Ground and objects cover well over a third of the view; an empty frame would be all sky.
    EXPECT_GE(std::atoi(result[2].substr(result[2].find(' ') + 1).c_str()), 35) << result[2];

    // Each failed texture prints its line and makes nothing; every other texture still loads, at the
    // size of its file.
    for (const std::string& texture : kTextures) {
        auto damage = std::find_if(c.damages.begin(), c.damages.end(), [&](const DamageCase& d) { return d.file == texture; });
        const std::string failed = "!! Couldn't load texture `" + texture + "'~";
        if (damage != c.damages.end() && !textureStillLoads(*damage)) {
            EXPECT_TRUE(hasLine(outLines, failed)) << texture << "\n" << context;
            EXPECT_FALSE(createdTexture(outLines, texture)) << "the damaged file made a texture\n" << context;
            continue;
        }
        EXPECT_FALSE(hasLine(outLines, failed)) << context;
        EXPECT_TRUE(createdTexture(outLines, texture)) << texture << " missing\n" << context;
        if (damage != c.damages.end() && damage->damage == Damage::OtherSize) {
            EXPECT_NE(out.find("for " + texture + "\nBuild MipMap(3 5) returns 0 = no error (0)\n"), std::string::npos)
                << context;
        }
    }

    // Each user of a damaged pair shows its alert once; the damaged pair never builds, the others do
    // without an alert.
    std::vector<std::string> alerts, expected;
    for (size_t i = 3; i < result.size(); ++i)
        if (result[i].compare(0, 6, "alert ") == 0)
            alerts.push_back(result[i].substr(6));
    bool compileFailed = false;
    for (const DamageCase& d : c.damages) {
        if (!d.shader())
            continue;
        const std::vector<std::string> owed = expectedAlerts(d);
        expected.insert(expected.end(), owed.begin(), owed.end());
        compileFailed = compileFailed || compileFails(d);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(alerts.begin(), alerts.end());
    EXPECT_EQ(alerts, expected) << context;
    EXPECT_EQ(hasLine(outLines, "Shader Compilation Log:"), compileFailed) << context;
    EXPECT_EQ(hasLinePrefix(outLines, "00: "), compileFailed) << context;
    for (const std::string& pair : kShaderPairs) {
        const bool damaged = std::any_of(c.damages.begin(), c.damages.end(),
                                         [&](const DamageCase& d) { return d.shader() && d.pair() == pair; });
        EXPECT_EQ(hasLine(outLines, pair + ".vert and " + pair + ".frag loaded and linked successfully."), !damaged)
            << pair << "\n" << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, DamagedTown, ::testing::ValuesIn(townCases()),
                         [](const ::testing::TestParamInfo<TownCase>& info) { return info.param.name; });

}  // namespace
