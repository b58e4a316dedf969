/*
 * Runs one fixed query on the job queue and prints the rows as they are fetched, between a header
 * line and a closing count, so an empty queue still gives the header and "0 jobs".
 */
#include "host/JobsCommand.h"

#include <cstdio>

#include "platform/oracle/Engine.h"
#include "platform/oracle/Registry.h"
#include "platform/rtl/Exceptions.h"

namespace host {

const char* const kJobsHelp =
    "  jobs\n"
    "      Lists the database's job queue (DBA_JOBS): JOB, NEXT_DATE,\n"
    "      INTERVAL and WHAT, tab-separated, one job a line.\n";

int JobsCommand(const std::vector<std::string>& args, oracle::Session& session) {
  // The first element is not looked at; a second one is refused before the query runs.
  if (args.size() > 1) throw Exception("jobs: unexpected " + args[1] + " (usage: zelor-host jobs)");
  auto st = session.Prepare(
      "SELECT JOB, TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS'), INTERVAL, WHAT FROM DBA_JOBS ORDER BY JOB");
  st->Execute();
  std::printf("JOB\tNEXT_DATE\tINTERVAL\tWHAT\n");
  int n = 0;
  while (st->Fetch()) {
    std::printf("%s\t%s\t%s\t%s\n", oracle::ValueToText(st->Get(0)).c_str(), oracle::ValueToText(st->Get(1)).c_str(),
                oracle::ValueToText(st->Get(2)).c_str(), oracle::ValueToText(st->Get(3)).c_str());
    ++n;
  }
  std::printf("%d job%s\n", n, n == 1 ? "" : "s");
  return 0;
}

}  // namespace host
