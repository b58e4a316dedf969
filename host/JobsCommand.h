#pragma once
// zelor-host jobs: the database's job queue, one job a line.
#include <string>
#include <vector>

namespace oracle {
class Session;
}

namespace host {

extern const char* const kJobsHelp;

// Prints JOB, NEXT_DATE, INTERVAL and WHAT of every queued job, by number.
int JobsCommand(const std::vector<std::string>& args, oracle::Session& session);

}  // namespace host
