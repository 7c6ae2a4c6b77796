// The tool programs' command lines, run as the programs themselves: every tool answers --help
// and -h with its usage on standard output and status 0, and an argument it does not take with
// the usage on standard error and status 2.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string out, errors;
};

ToolRun RunTool(const TempFolder& folder, const std::string& tool, const std::string& argument) {
  // Run in the folder, so that whatever a tool makes lands there.
  const std::string command = "cd '" + folder.path() + "' && '" + KELVANOR_TOOLS_FOLDER + "/" +
                              tool + "' " + argument + " >out.txt 2>err.txt";
  const int result = std::system(command.c_str());
  ToolRun run;
  if (result != -1 && WIFEXITED(result)) run.status = WEXITSTATUS(result);
  run.out = folder.ReadFile("out.txt");
  run.errors = folder.ReadFile("err.txt");
  return run;
}

TEST(ToolUsage, HelpIsAnsweredOnStandardOutputAndABadArgumentOnStandardError) {
  // Each tool reads its own command line; -h and a bad argument are asked of one tool of each
  // way of reading it (the headless tools' shared options, options of its own, a lone path).
  struct Tool {
    const char* name;
    bool askedEveryWay;
  };
  const Tool tools[] = {
      {"film_stage", true},    {"play_replay", false},       {"measure_pacing", false},
      {"record_demo", false},  {"make_game_data", true},     {"make_fmf_map", false},
      {"make_archive", false}, {"make_image_corpus", false}, {"make_shader_pack", true}};
  TempFolder folder;
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.name);
    const std::string usage = std::string("usage: ") + tool.name + " ";
    for (const char* asked : {"--help", "-h"}) {
      if (asked[1] == 'h' && !tool.askedEveryWay) continue;
      SCOPED_TRACE(asked);
      const ToolRun run = RunTool(folder, tool.name, asked);
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(run.out.starts_with(usage) && run.out.ends_with("\n")) << run.out;
      EXPECT_EQ(run.errors, "");
    }
    if (!tool.askedEveryWay) continue;
    // Nothing is made for it either (a file or folder of that name).
    const ToolRun bad = RunTool(folder, tool.name, "--no-such-option");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.errors.find(usage), std::string::npos) << bad.errors;
    EXPECT_FALSE(folder.Exists("--no-such-option"));
  }
}

}  // namespace
