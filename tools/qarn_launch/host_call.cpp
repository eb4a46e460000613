#include "tools/qarn_launch/host_call.h"

#include <memory>
#include <vector>

#include "morvent_qarn_launcher.h"
#include "platform/library.h"
#include "platform/message_box_watch.h"
#include "platform/paths.h"
#include "tools/qarn_launch/result_meaning.h"

namespace qarn_launch {

std::string DefaultLibraryPath() {
  const platform::Utf8Text folder = platform::module_folder();
  const std::string base = folder ? std::string(folder.get()) + platform::kPathSeparator : "";
  const std::string name = std::string("Morvent_QARN_Launcher") + platform::kSharedLibrarySuffix;
  const std::string beside = base + name;
  // In the installed package the tools are in bin/ and the library in the
  // runtime folder beside it.
  const std::string packaged = base + ".." + platform::kPathSeparator + QARN_PACKAGE_RUNTIME_DIR +
                               platform::kPathSeparator + name;
  // The packaged path is used when it alone exists. If neither does, the path beside the program
  // is returned, and the load error names that one.
  if (!platform::path_exists(beside.c_str()) && platform::path_exists(packaged.c_str())) {
    return packaged;
  }
  return beside;
}

int RunLaunch(const LaunchCommand& command, std::ostream& out, std::ostream& err) {
  const std::string path = command.library.empty() ? DefaultLibraryPath() : command.library;
  const platform::Library library(path);
  if (!library.loaded()) {
    err << "qarn-launch: cannot load the launcher library " << path << ": ";
    // The system's words for a library of the other width are generic ("not
    // a valid application", "wrong ELF class"): name the mismatch.
    const int width = platform::library_file_width(path);
    if (width != 0 && width != platform::kProgramWidth) {
      err << "it is a " << width << "-bit library and qarn-launch is a " << platform::kProgramWidth
          << "-bit program (" << library.failure() << ")\n";
    } else {
      err << library.failure() << "\n";
    }
    return kExitNoLibrary;
  }
  void* symbol = library.symbol("morvent_qarn_launcher");
  if (symbol == nullptr) {
    err << "qarn-launch: " << path << " does not export morvent_qarn_launcher\n";
    return kExitNoLibrary;
  }
  const auto launch = reinterpret_cast<morvent_qarn_launcher_fn>(symbol);

  std::vector<NameValuePair> records;
  records.reserve(command.parameters.size() + 1);
  for (const auto& [name, value] : command.parameters)
    records.push_back({name.c_str(), value.c_str()});
  records.push_back({nullptr, nullptr});

  out << "library:  " << path << "\n"
      << "workflow: \"" << command.workflow << "\"\n"
      << "parameters (" << command.parameters.size() << "):\n";
  for (const auto& [name, value] : command.parameters) {
    out << "  " << name << " = " << value << "\n";
  }
  out << "calling morvent_qarn_launcher ..." << std::endl;

  std::unique_ptr<platform::MessageBoxWatch> watch;
  if (command.hold_message_box) {
    watch = std::make_unique<platform::MessageBoxWatch>(
        *command.hold_message_box, [&out](const platform::ShownMessageBox& box) {
          out << "message box shown:\n"
              << "  caption: " << box.caption << "\n"
              << "  text:    " << box.text << std::endl;
        });
    if (!watch->active()) err << "qarn-launch: message boxes cannot be watched here\n";
  }
  const int result = launch(records.data(), nullptr, command.workflow.c_str());
  if (watch) watch->Flush();

  out << "result:   " << result << " (" << ResultMeaning(result) << ")" << std::endl;
  return result;
}

}  // namespace qarn_launch
