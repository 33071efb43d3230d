// Writing the level file so that the program whose file was read still reads it (the same
// library name, the .NET game's by default), reading files written without member types,
// clearing what crashed writes left, and a failed write told to the player and tried again.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "formats/nrbf_reader.h"
#include "levelstore/level_store_fixture.h"
#include "levelstore/nrbf_test_streams.h"
#include "platform/prefs.h"
#include "platform/save_failures.h"
#include "services/device_services.h"
#include "services/toast/toast_queue.h"
#include "shell/datos_a_guardar.h"

namespace {

using namespace levelstore_test;
using game::CargarGuardar;
using game::ControlJuego;
using platform::LogCapture;
using platform::LogLevel;

class LevelFileWritesTest : public LevelStoreTest {
  protected:
    // The device's services, as the game installs them at start, so failures are toasts.
    LevelFileWritesTest() { platform::Devices(engine_); }
    std::vector<std::string> Toasts() {
        platform::ToastQueue* q = platform::Devices(engine_).toastQueue();
        return q ? q->history() : std::vector<std::string>{};
    }
};

constexpr const char* kOtherLibrary =
    "Juego, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef";

TEST_F(LevelFileWritesTest, WithNoFileReadTheWrittenFileIsTheDotNetGamesByteForByte) {
    CargarGuardar* store = CreateStore();
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        fs::remove(file());
        ControlJuego::nivelesdesbloqueados(engine_) = count;
        store->Guardar();
        EXPECT_EQ(platform::ReadFile(file()), Sample(count));
    }
}

TEST_F(LevelFileWritesTest, TheLibraryNameOfTheFileReadIsWrittenBack) {
    const std::vector<uint8_t> ours =
        game::WriteNrbfInt32Object("Jigsaw, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
                                   "DatosAGuardar", "nivelesDesbloqueados", 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> before;
        std::string library;
    };
    const Case cases[] = {
        {"the .NET game's", Sample(3), kSampleLibrary},
        {"another build's",
         game::WriteNrbfInt32Object(kOtherLibrary, "Juego.DatosAGuardar", "nivelesDesbloqueados",
                                    1),
         kOtherLibrary},
        {"an older build of ours", ours,
         "Jigsaw, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(platform::WriteFileAtomic(file(), c.before));
        CargarGuardar::ForgetLoadedFile(engine_);
        CargarGuardar* store = CreateStore();
        ControlJuego::nivelesdesbloqueados(engine_) += 2;
        const int expected = ControlJuego::nivelesdesbloqueados(engine_);
        store->Guardar();
        auto bytes = platform::ReadFile(file());
        ASSERT_TRUE(bytes);
        std::string library;
        auto read = game::DeserializeDatosAGuardar(*bytes, nullptr, &library);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->nivelesDesbloqueados, expected);
        EXPECT_EQ(library, c.library);
    }
}

// .NET's "types when needed" style: the class record names its members but not their types,
// and the Int32 count follows as its bare four bytes.
std::vector<uint8_t> WithoutTypes(int32_t count, bool systemClass) {
    game::NrbfWriter w;
    w.Header(1);
    if (!systemClass)
        w.Library(2, kSampleLibrary);
    w.Byte(static_cast<uint8_t>(systemClass ? game::NrbfRecord::SystemClassWithMembers
                                            : game::NrbfRecord::ClassWithMembers));
    w.Int32(1);
    w.LengthPrefixedString("DatosAGuardar");
    w.Int32(1);
    w.LengthPrefixedString("nivelesDesbloqueados");
    if (!systemClass)
        w.Int32(2);
    w.Int32(count);
    w.MessageEnd();
    return w.Take();
}

TEST_F(LevelFileWritesTest, AFileWrittenWithoutMemberTypesReads) {
    for (bool systemClass : {false, true}) {
        for (int32_t count : {0, 3, 8, 11, 264, -1}) {
            SCOPED_TRACE(std::to_string(count) + (systemClass ? " system class" : ""));
            std::string error;
            std::string library;
            auto read =
                game::DeserializeDatosAGuardar(WithoutTypes(count, systemClass), &error, &library);
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(read->nivelesDesbloqueados, count);
            EXPECT_EQ(library, systemClass ? "" : kSampleLibrary);
        }
    }
    // Through the store: read at start, and written back in the .NET game's layout (a class
    // of the runtime names no library, so the game's own is written).
    for (bool systemClass : {false, true}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(platform::WriteFileAtomic(file(), WithoutTypes(3, systemClass)));
        CargarGuardar::ForgetLoadedFile(engine_);
        CargarGuardar* store = CreateStore();
        EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);
        store->Guardar();
        EXPECT_EQ(platform::ReadFile(file()), Sample(3));
    }
    // A class the reader does not know, written that way, is still refused with a reason.
    std::vector<uint8_t> other = WithoutTypes(3, false);
    other[0x5E] = 'X';  // "DatosAGuardar" becomes "XatosAGuardar"
    std::string error;
    EXPECT_FALSE(game::DeserializeDatosAGuardar(other, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(LevelFileWritesTest, LeftoversOfCrashedWritesGoAtStartButNotOneStillBeingWritten) {
    fs::create_directories(dir_);
    ASSERT_TRUE(platform::WriteFileAtomic(file(), Sample(3)));
    for (int n = 0; n < 12; ++n)
        std::ofstream(dir_ / ("datos.dat.tmp-77-" + std::to_string(n))) << "half";
    const fs::path busy = dir_ / "datos.dat.tmp-1-busy";
    std::ofstream(busy) << "x";
    int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    LogCapture log;
    CreateStore();
    ::close(fd);
    EXPECT_EQ(ControlJuego::nivelesdesbloqueados(engine_), 3);
    EXPECT_EQ(Files(), (std::vector<std::string>{"datos.dat", "datos.dat.tmp-1-busy"}));
    EXPECT_TRUE(log.ContainsText("Removed 12 unfinished temporary files of " + file().string()));
}

TEST_F(LevelFileWritesTest, AFailedSaveIsToldAndTriedAgainAtTheNextSave) {
    // A folder where the file should be refuses the write, also for root.
    fs::create_directories(file() / "inside");
    platform::Log::SetQuiet(true);
    CargarGuardar* store = CreateStore();
    // The unusable file was moved aside; the folder stands there again.
    fs::create_directories(file() / "inside");
    ControlJuego::nivelesdesbloqueados(engine_) = 5;
    store->Guardar();
    platform::Log::SetQuiet(false);
    EXPECT_EQ(Toasts(), std::vector<std::string>{platform::kToastNotSaved});
    EXPECT_EQ(engine_.saveFailures().waiting(), std::vector<std::string>{"the level file"});

    // The disk is fine again; the next save of anything (the preferences here) writes the
    // level file too, with the count as it is then.
    fs::remove_all(file());
    ControlJuego::nivelesdesbloqueados(engine_) = 6;
    EXPECT_TRUE(engine_.prefs().Save());
    EXPECT_TRUE(engine_.saveFailures().waiting().empty());
    EXPECT_EQ(game::ReadLevelFile(file()), 6);
    EXPECT_EQ(Toasts().back(), platform::kToastSavedAgain);
}

}  // namespace

namespace {

// As a player sees it: a data folder that became read-only. Root writes there regardless, so
// this runs only for other users (the folder in the file's place above covers root).
TEST_F(LevelFileWritesTest, AReadOnlyDataFolderIsToldToo) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(dir_);
    CargarGuardar* store = CreateStore();
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    ControlJuego::nivelesdesbloqueados(engine_) = 2;
    platform::Log::SetQuiet(true);
    store->Guardar();
    platform::Log::SetQuiet(false);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Toasts(), std::vector<std::string>{platform::kToastNotSaved});
    EXPECT_TRUE(engine_.prefs().Save());
    EXPECT_EQ(game::ReadLevelFile(file()), 2);
}

}  // namespace
