// The table's writes when a signal interrupts them: the write and pwrite of this program stand
// before the C library's and fail with EINTR while a test arms them.
#include "servicecenter/table/SiteTable.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// The calls still to fail with EINTR.
std::atomic<int> interruptedWrites{0};
std::atomic<int> interruptedPwrites{0};

bool Interrupt(std::atomic<int>& left) {
    int n = left.load();
    while (n > 0) {
        if (left.compare_exchange_weak(n, n - 1)) {
            errno = EINTR;
            return true;
        }
    }
    return false;
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t length) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return Interrupt(interruptedWrites) ? -1 : next(fd, bytes, length);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t length, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Interrupt(interruptedPwrites) ? -1 : next(fd, bytes, length, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t length, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return Interrupt(interruptedPwrites) ? -1 : next(fd, bytes, length, offset);
}

namespace {

SiteValues Site(const std::string& name) {
    SiteValues values;
    values[ColStandort] = name;
    return values;
}

// A signal during a write is no failure: the write is made again.
TEST(SiteTableInterruptTest, InterruptedWritesAreMadeAgain) {
    TempDir dir;
    SiteTable table;
    ASSERT_TRUE(table.Open(dir / "ConvCfg.dbf"));
    std::string reported;
    table.OnWriteError = [&](const std::string& text) { reported += text; };

    interruptedPwrites = 2;
    EXPECT_TRUE(table.Append(Site("A"))) << "an append written in place";
    EXPECT_TRUE(table.Update(0, Site("A2")));
    EXPECT_EQ(interruptedPwrites, 0);
    table.HoldWrites();
    ASSERT_TRUE(table.Append(Site("B")));
    interruptedWrites = 3;
    EXPECT_TRUE(table.ReleaseWrites()) << "the whole file written anew";
    EXPECT_EQ(interruptedWrites, 0);
    EXPECT_EQ(reported, "");

    SiteTable reread;
    ASSERT_TRUE(reread.Open(dir / "ConvCfg.dbf"));
    ASSERT_EQ(reread.RecordCount(), 2u);
    EXPECT_EQ(reread.RowAt(0).Values[ColStandort], "A2");
    EXPECT_EQ(reread.RowAt(1).Values[ColStandort], "B");
}

} // namespace
