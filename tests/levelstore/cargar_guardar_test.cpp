// The level file on disk: read once per run, written whole and atomically after each
// completed level, and a file that cannot be used kept aside rather than lost.

#include <sys/stat.h>

#include <limits>

#include "levelstore/level_store_fixture.h"
#include "levelstore/nrbf_test_streams.h"
#include "shell/datos_a_guardar.h"

namespace {

using namespace levelstore_test;
using game::CargarGuardar;
using game::ControlJuego;
using platform::LogCapture;
using platform::LogLevel;

// Runs the level store against a real datos.dat in a temporary folder and checks both the file and
// the count in memory. A test that needs a file puts it on disk first, because creating the store
// already loads it; the result then shows up in the engine's nivelesdesbloqueados, which is also
// what Guardar writes out. That load happens once per engine, so a test that wants another one
// calls Cargar or ForgetLoadedFile. Where a warning or error is expected, the log is made quiet
// around the call, and a LogCapture still receives the entries.
class CargarGuardarTest : public LevelStoreTest {};

// A missing file is the normal first start, so it gives 0 without a warning, and the load leaves
// the folder empty; the file first appears with a save.
TEST_F(CargarGuardarTest, FirstRunHasOnlyTheFirstLevelAndWritesNothing) {
    ControlJuego::nivelesdesbloqueados(engine_) = 4;  // left over from nothing: the load resets it
    LogCapture log;
    CargarGuardar* store = CreateStore();
    EXPECT_EQ(store->ruta(), (dir_ / "datos.dat").string());
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(Files().empty());
}

TEST_F(CargarGuardarTest, ReadsTheFileOnceARun) {
    ASSERT_TRUE(platform::WriteFileAtomic(file(), Sample(3)));
    CreateStore();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);

    // Coming back to the level screen uses the count in memory, not the file.
    ASSERT_TRUE(platform::WriteFileAtomic(file(), Sample(0)));
    // 5 differs from both files (3 before, 0 now), so a second read by the new store would show up
    // as 0.
    ControlJuego::nivelesdesbloqueados(engine_) = 5;
    CargarGuardar* again = CreateStore();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 5);
    // An explicit Cargar goes to the disk even after the run's first load, so the 5 gives way to
    // the file's 0.
    again->Cargar();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 0);
}

TEST_F(CargarGuardarTest, SavesTheCountWholeAndLeavesNoTemporary) {
    CargarGuardar* store = CreateStore();
    for (int count : {1, 1, 2}) {  // the same count is written again too
        ControlJuego::nivelesdesbloqueados(engine_) = count;
        // With the old file still there, a skipped second save of 1 would go unnoticed.
        fs::remove(file());
        store->Guardar();
        EXPECT_EQ(platform::ReadFile(file()),
                  game::SerializeDatosAGuardar(game::DatosAGuardar(count)));
        EXPECT_EQ(Files(), std::vector<std::string>{"datos.dat"});
    }
    // Clearing the count makes sure that the 2 checked below comes from the file, which was last
    // written with 2.
    ControlJuego::nivelesdesbloqueados(engine_) = 0;
    store->Cargar();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 2);
}

// -4 is a well-formed Int32, so the format does not refuse it; the load turns it into 0, and the
// warning still quotes the number found.
TEST_F(CargarGuardarTest, NegativeCountOpensTheFirstLevel) {
    ASSERT_TRUE(
        platform::WriteFileAtomic(file(), game::SerializeDatosAGuardar(game::DatosAGuardar(-4))));
    LogCapture log;
    platform::Log::SetQuiet(true);
    CreateStore();
    platform::Log::SetQuiet(false);
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 0);
    EXPECT_TRUE(log.ContainsText("negative level count (-4)"));
}

// The load applies no upper limit. Guardar writes the count from memory, so capping 2147483647 on
// load would also lower the number in the player's file at the next save.
TEST_F(CargarGuardarTest, HugeCountIsKeptAndWrittenBackUnchanged) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(
        platform::WriteFileAtomic(file(), game::SerializeDatosAGuardar(game::DatosAGuardar(kMax))));
    CargarGuardar* store = CreateStore();
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), kMax);
    store->Guardar();
    EXPECT_EQ(game::ReadLevelFile(file()), kMax);
}

// What stands where the level file should be, and the words the warning uses for it.
struct UnusableFile {
    const char* name;
    std::vector<uint8_t> bytes;  // empty with folder set: a folder in its place
    bool folder;
    const char* reason;
};

TEST_F(CargarGuardarTest, UnusableFileIsKeptAsideAndCountsAsZero) {
    const std::vector<uint8_t> good = Sample(3);
    // The cases fail at different points of the reading. "truncated" keeps 140 of the sample's 143
    // bytes, which cuts the count after two of its four bytes. "foreign" has the right member name
    // with a 9 in it, so its class name is what keeps that 9 from being taken. "oversized" is a
    // good stream made 70143 bytes long.
    const UnusableFile cases[] = {
        {"damaged", Concat(Bytes({0}), std::vector<uint8_t>(40, 0x5A)), false, "version"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 140), false, "ends early"},
        {"foreign", game::WriteNrbfInt32Object("Otro", "Partida", "nivelesDesbloqueados", 9), false,
         "holds a Partida"},
        {"not a stream at all", Bytes({'P', 'K', 3, 4}), false, "serialization header"},
        {"oversized", Concat(good, std::vector<uint8_t>(70'000, 0)), false,
         "larger than 65536 bytes"},
        {"a folder", {}, true, "folder"},
    };
    for (const UnusableFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves two entries behind, which would spoil the checks on the number
        // of names below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.folder) {
            // The inner folder makes the entry non-empty, so the check further down can show that
            // its content moved with it.
            fs::create_directories(file() / "inside");
        } else {
            ASSERT_TRUE(platform::WriteFileAtomic(file(), c.bytes));
        }
        ControlJuego::nivelesdesbloqueados(engine_) = 7;
        // All cases share one engine. Without this call the store would take the file as already
        // read and leave the count at 7.
        CargarGuardar::ForgetLoadedFile(engine_);
        LogCapture log;
        platform::Log::SetQuiet(true);
        CargarGuardar* store = CreateStore();
        platform::Log::SetQuiet(false);
        EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 0);
        // An assertion rather than an expectation, since the next line takes the last entry and
        // needs one to exist.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& warning = log.entries().back().text;
        EXPECT_NE(warning.find(file().string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;

        // Kept aside under a dated name with what it held.
        std::vector<std::string> names = Files();
        ASSERT_EQ(names.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(names[0].rfind("datos.dat.damaged-", 0), 0u) << names[0];
        EXPECT_NE(warning.find(names[0]), std::string::npos) << warning;
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(dir_ / names[0] / "inside"));
        } else {
            EXPECT_EQ(platform::ReadFile(dir_ / names[0]), c.bytes);
        }

        // The next completed level writes a fresh file beside the kept one.
        ControlJuego::nivelesdesbloqueados(engine_) = 1;
        store->Guardar();
        EXPECT_EQ(game::ReadLevelFile(file()), 1);
        EXPECT_EQ(Files().size(), 2u);
    }
}

// Each ReadLevelFile moves the bad file away, which frees the name datos.dat for the next round's
// write.
TEST_F(CargarGuardarTest, AFileKeptAsideIsNeverReplaced) {
    // Two damaged files within the same second keep two names.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(
            platform::WriteFileAtomic(file(), std::vector<uint8_t>(5, static_cast<uint8_t>(i))));
        platform::Log::SetQuiet(true);
        EXPECT_EQ(game::ReadLevelFile(file()), 0);
        platform::Log::SetQuiet(false);
    }
    std::vector<std::string> names = Files();
    ASSERT_EQ(names.size(), 3u);
    std::vector<std::vector<uint8_t>> kept;
    for (const std::string& n : names)
        kept.push_back(platform::ReadFile(dir_ / n).value());
    // The names need not sort in the order of writing, so the contents are sorted instead: five
    // bytes each of 0, 1 and 2.
    std::sort(kept.begin(), kept.end());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kept[static_cast<size_t>(i)], std::vector<uint8_t>(5, static_cast<uint8_t>(i)));
}

// Opening a pipe for reading normally waits until a writer opens it, and here none does. The pipe
// has to be recognised without such a wait, then moved aside like other unusable entries.
TEST_F(CargarGuardarTest, ANamedPipeInItsPlaceDoesNotHang) {
    fs::create_directories(dir_);
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    platform::Log::SetQuiet(true);
    EXPECT_EQ(game::ReadLevelFile(file()), 0);
    platform::Log::SetQuiet(false);
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
}

TEST_F(CargarGuardarTest, AFailedSaveIsReported) {
    // The data folder cannot be made: a file stands where one of its parents should be.
    fs::create_directories(dir_);
    // A regular file cannot contain a folder, so the save fails for root as well, which permission
    // bits alone would not ensure.
    ASSERT_TRUE(platform::WriteFileAtomic(dir_ / "blocker", std::string_view("x")));
    platform::SetDataRoot(dir_ / "blocker" / "data");
    // Created before the capture, so that log entries of the load are not counted. The 3 is set
    // afterwards, because the load would overwrite it.
    CargarGuardar* store = CreateStore();
    ControlJuego::nivelesdesbloqueados(engine_) = 3;
    LogCapture log;
    platform::Log::SetQuiet(true);
    store->Guardar();
    platform::Log::SetQuiet(false);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsText("Could not save the level file " + store->ruta() + ": "));
    // A failed save leaves the count in memory alone, so a later save can still write it.
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);
}

}  // namespace
