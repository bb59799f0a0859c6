/*
 * Runs the options that need no screens, writing results to out and messages to err. Error and
 * Version are answered before the settings directory is even looked up. Help needs only the path,
 * while Print, Get, Set and SetFrom first load the settings. Both kinds of set go through
 * ApplyAndWrite, which checks every change before touching Config and returns 0, 2 or the save's
 * own status.
 */
#include "app/text_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "settings/config_file.h"
#include "settings/config_record.h"
#include "settings/settings_text.h"

namespace {

// The status for every usage or value error, and for any action the switch does not handle.
constexpr int UsageError = 2;
const char* const StandardInput = "-";

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// What the first line of --print says about where the values come from.
std::string SourceComment(const std::string& path, bool loaded) {
  // Without a loaded file, stat tells a missing file apart from one that exists but could not be
  // loaded.
  if (loaded) return "QEL settings from " + path;
  if (!FileExists(path)) return "QEL defaults: " + path + " does not exist";
  return "QEL defaults: " + path + " cannot be opened for reading and writing";
}

bool ReadAll(std::FILE* file, std::string& text) {
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return std::ferror(file) == 0;
}

// One line per bad change, naming the key (and the line of a settings text).
bool ReportErrors(const std::vector<SettingChange>& changes, const std::string& source,
                  std::FILE* err) {
  bool any = false;
  for (const SettingChange& change : changes) {
    if (change.Error.empty()) continue;
    any = true;
    std::string where = change.Line > 0 ? source + ":" + std::to_string(change.Line) + ": " : "";
    std::fprintf(err, "qelcfg: %s%s %s\n", where.c_str(), change.Name.c_str(),
                 change.Error.c_str());
  }
  return any;
}

// The save's own reason, as the screens' report names it, and what the
// status means.
std::string WriteFailure(const ConfigWriteResult& result) {
  // SystemError 0 gives "failed". Code 5 with no system error, for example, gives "failed (status
  // 5)".
  std::string reason = result.SystemError != 0 ? std::strerror(result.SystemError) : "failed";
  if (result.Code == 103) return reason + "; the file cannot be created (status 103)";
  if (result.Code == 101) return reason + "; the disk is full (status 101)";
  return reason + " (status " + std::to_string(result.Code) + ")";
}

// Checks every change first; writes only when all are good and the record
// changed, or when there was no file to keep.
int ApplyAndWrite(std::vector<SettingChange> changes, const std::string& source, bool loaded,
                  std::FILE* err) {
  // Marking runs before ReportErrors, so whatever it records in a change's Error also blocks the
  // write.
  MarkRepeatedKeys(changes);
  if (ReportErrors(changes, source, err)) {
    std::fprintf(err, "qelcfg: nothing written\n");
    return UsageError;
  }
  bool changed = ApplySettingChanges(Config, changes);
  // When a file was loaded and nothing changed, it is left alone. Without a loaded file the write
  // goes ahead even if unchanged, creating it from the defaults plus the changes.
  if (!changed && loaded) return 0;
  ConfigWriteResult result = WriteConfigFile();
  if (result.Written()) return 0;
  std::fprintf(err, "qelcfg: cannot write %s: %s\n", result.Path.c_str(),
               WriteFailure(result).c_str());
  return result.Code;
}

int SetFrom(const std::string& name, bool loaded, std::FILE* in, std::FILE* err) {
  std::string text;
  bool fromInput = name == StandardInput;
  // "-" reads the caller's in stream, which is left open. Any other name is opened in binary mode
  // and closed by this function.
  std::FILE* file = fromInput ? in : std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(err, "qelcfg: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
    return UsageError;
  }
  bool read = ReadAll(file, text);
  // The file is closed before the read result is checked, so a failed read still closes it.
  if (!fromInput) std::fclose(file);
  if (!read) {
    std::fprintf(err, "qelcfg: cannot read %s\n", name.c_str());
    return UsageError;
  }
  return ApplyAndWrite(CheckSettingsText(text), fromInput ? "standard input" : name, loaded, err);
}

}  // namespace

int RunTextCommand(const CommandLine& line, std::FILE* in, std::FILE* out, std::FILE* err) {
  if (line.Action == CommandAction::Error) {
    std::fprintf(err, "qelcfg: %s (see qelcfg --help)\n", line.Error.c_str());
    return UsageError;
  }
  if (line.Action == CommandAction::Version) {
    std::fputs(VersionText().c_str(), out);
    return 0;
  }

  // ConfigFileGiven must be set before ConfigFileInUse so that --file picks the path. An empty
  // File leaves the choice to ConfigDir.
  FindConfigDir();
  ConfigFileGiven = line.File;
  const std::string path = ConfigFileInUse();
  if (line.Action == CommandAction::Help) {
    std::fputs(HelpText(path, FileExists(path)).c_str(), out);
    return 0;
  }

  const bool loaded = LoadConfig();
  switch (line.Action) {
    case CommandAction::Print:
      std::fputs(SettingsText(Config, SourceComment(path, loaded)).c_str(), out);
      return 0;
    case CommandAction::Get: {
      // Get reads Values[0], so the parser must have supplied the key.
      const SettingKey* key = FindSettingKey(line.Values[0]);
      if (key == nullptr) {
        std::fprintf(err, "qelcfg: %s is no setting (see qelcfg --print)\n",
                     line.Values[0].c_str());
        return UsageError;
      }
      std::fprintf(out, "%s\n", SettingValue(Config, *key).c_str());
      return 0;
    }
    case CommandAction::Set: {
      std::vector<SettingChange> changes;
      // Each pair is checked on its own. The empty source means no file prefix in any error line.
      for (const std::string& pair : line.Values) changes.push_back(CheckAssignment(pair));
      return ApplyAndWrite(changes, "", loaded, err);
    }
    case CommandAction::SetFrom:
      return SetFrom(line.Values[0], loaded, in, err);
    default:
      return UsageError;
  }
}
