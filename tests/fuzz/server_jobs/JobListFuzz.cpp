// Feeds arbitrary bytes as a job list and its taken jobs to the reader and the rewrite.
#include "server/JobList.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdio>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    std::filesystem::create_directory("12345678");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen("12345678/joblist.dat", "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    DeviceConnection record(-1);
    record.DeviceDirectory = "12345678";
    record.SetDeviceName("12345678");
    LoadJobList(record);
    HasDueJob("12345678");
    for (const char letter : {'K', 'P', 'F'}) {
        MarkJobDone(record, letter);
    }
    return 0;
}
