/*
 * Starts and stops the communication server through the main form, using a small test server that
 * holds the instance lock and records its process id and arguments in standin.txt. A test writes
 * the ini values, calls StartServer, waits for the lock and then for the record, and only then
 * compares what was recorded. ServerStartedByUs tells whether the running server belongs to the
 * form, and StopServer leaves a server alone that does not.
 */
#include "shell/Main.h"

#include "common/ini/IniFile.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class ServerControlTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->ServerProgram = KORVEL_SERVER_STANDIN;
    }
    // A server left over from a failed test would keep the lock and disturb the next test.
    void TearDown() override {
        for (const int pid : StandInPids()) {
            ::kill(pid, SIGKILL);
        }
    }
    void WriteUrdo(const std::string& msn, const std::string& para) {
        IniFile ini(dir / "KorvelNG.ini");
        ini.WriteString("Urdo", "MSN", msn);
        ini.WriteString("Urdo", "Para", para);
    }
    // The lock is taken and released by another process, so its state is polled for up to five
    // seconds.
    static bool WaitForLock(bool held) {
        return WaitUntil([held] { return isInstanceLockHeld(ServerLockName) == held; }, 5s);
    }
    // The stand-in records itself after it has taken the lock.
    bool WaitForRecord() const {
        return WaitUntil([this] { return !StandInPids().empty(); }, 5s);
    }
    // Returns the rest of each line that starts with the kind and a space: "arg /n=123" gives
    // "/n=123" for "arg". A file that does not exist yet gives an empty list, which WaitForRecord
    // relies on.
    std::vector<std::string> Record(const char* kind) const {
        std::ifstream in(dir / "standin.txt");
        std::vector<std::string> values;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(std::string(kind) + " ", 0) == 0) {
                values.push_back(line.substr(std::string(kind).size() + 1));
            }
        }
        return values;
    }
    // One id per launched process, so the size also tells how often a server was started.
    std::vector<int> StandInPids() const {
        std::vector<int> pids;
        for (const auto& pid : Record("pid")) {
            pids.push_back(std::stoi(pid));
        }
        return pids;
    }

    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST(ServerArguments, FormTheArgumentVector) {
    struct Case {
        QString msn;
        QString para;
        QStringList arguments;
    };
    // An empty MSN drops "/n=" altogether, while "/p" stays even without parameters. Quotes keep
    // "Standard Modem" together as one argument and are removed.
    const Case cases[] = {
        {"123", "x y", {"/n=123", "/p", "x", "y"}},
        {"", "x", {"/p", "x"}},
        {"", "", {"/p"}},
        {"4711", "/TAPI \"Standard Modem\" /d=3", {"/n=4711", "/p", "/TAPI", "Standard Modem", "/d=3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMainForm::ServerArguments(c.msn, c.para), c.arguments) << c.para.toStdString();
    }
}

TEST_F(ServerControlTest, StartTwiceLaunchesOnceAndStopClosesIt) {
    WriteUrdo("123", "x y");
    form->StartServer();
    EXPECT_TRUE(form->ServerStartedByUs);
    ASSERT_TRUE(WaitForLock(true));
    ASSERT_TRUE(WaitForRecord());
    // Called only once the lock is held, which is how the form can tell that a server is running.
    form->StartServer();
    EXPECT_EQ(StandInPids().size(), 1u);
    EXPECT_EQ(Record("arg"), (std::vector<std::string>{"/n=123", "/p", "x", "y"}));

    form->StopServer();
    EXPECT_FALSE(form->ServerStartedByUs);
    EXPECT_TRUE(WaitForLock(false));
}

TEST_F(ServerControlTest, EmptyMsnGivesNoNumber) {
    WriteUrdo("", "");
    form->StartServer();
    ASSERT_TRUE(WaitForLock(true));
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(Record("arg"), std::vector<std::string>{"/p"});
    form->StopServer();
    EXPECT_TRUE(WaitForLock(false));
}

TEST_F(ServerControlTest, StopLeavesAServerItDidNotStart) {
    // Started past the form, so ServerStartedByUs has no reason to be set.
    QProcess::startDetached(KORVEL_SERVER_STANDIN, {}, Directory());
    ASSERT_TRUE(WaitForLock(true));
    ASSERT_TRUE(WaitForRecord());
    form->StartServer();
    EXPECT_FALSE(form->ServerStartedByUs) << "a running server is used as it is";
    form->StopServer();
    EXPECT_TRUE(isInstanceLockHeld(ServerLockName));
    EXPECT_EQ(StandInPids().size(), 1u);
    EXPECT_TRUE(requestServerClose(ServerLockName, 5s)) << "it still answers: it was not asked to close before";
}

TEST_F(ServerControlTest, ServerThatEndedBeforeGetsNothing) {
    // Set by hand with no server running, as if the server had ended by itself; StopServer must
    // still clear it.
    form->ServerStartedByUs = true;
    form->StopServer();
    EXPECT_FALSE(form->ServerStartedByUs);
}

TEST_F(ServerControlTest, AFailedStartIsShownAndLoggedAndLeavesTheServerNotOurs) {
    const std::string notExecutable = (dir / "WinUrdo.txt").string();
    TempDir::WriteFile(notExecutable, "kein Programm\n");
    // Without the execute right the file exists but cannot be started, a second way to fail beside
    // the missing path.
    QFile(QString::fromStdString(notExecutable)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString programs[] = {Directory() + "/fehlt/WinUrdo", QString::fromStdString(notExecutable)};
    form->Trace().SetLevel(1);
    for (const QString& program : programs) {
        dialogs.Clear();
        form->ServerProgram = program;
        form->StartServer();
        EXPECT_FALSE(form->ServerStartedByUs) << program.toStdString();
        EXPECT_EQ(dialogs.MessageTexts(),
                  QStringList{"Der Kommunikationsserver konnte nicht gestartet werden: " + program});
    }
    // Closed before the file is read, so that the lines of both attempts are in it.
    form->Trace().Close();
    const std::string log = TempDir::ReadFile(form->Trace().LogPath());
    for (const QString& program : programs) {
        EXPECT_NE(log.find("Urdo Start fehlgeschlagen: " + program.toStdString()), std::string::npos) << log;
    }
    EXPECT_FALSE(isInstanceLockHeld(ServerLockName));
}
