#pragma once

#include "server/DeviceConnection.h"

#include <string>
#include <string_view>

// The job list "joblist.dat" of a device directory: one job a line, "DDMMYYYY hhmm L..." with
// the job letter in column 15; done jobs stay as "#DDMMYYYY hhmmss " + the line.

inline constexpr const char* JobListName = "joblist.dat";
inline constexpr const char* TakenJobsName = "joblist.tmp"; // the jobs taken at the last call
inline constexpr const char* JobListLockName = "lock";      // the list while it is rewritten
inline constexpr std::size_t JobLetterColumn = 14;

// True when the line's due time is not later than the engine clock's local time.
bool IsJobDue(std::string_view line);

// Takes the due jobs of the connection's device directory into its task bits and notes them
// in "joblist.tmp"; false when the list cannot be read.
bool LoadJobList(DeviceConnection& record);

// Comments out the jobs with this letter that the last LoadJobList took; waits a bounded time
// for another rewrite of the list. False (reported as "PATH_ERROR") when the list could not
// be rewritten; true also when the folder has no list.
bool MarkJobDone(DeviceConnection& record, char letter);

// True when the job list in the folder holds a due job.
bool HasDueJob(const std::string& folder);
