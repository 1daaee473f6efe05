// The reader of part files (".krp") and unit files (".kru"): one text form
// of "part : Base" and "unit : Class" blocks of key = value lines, nested
// named sub-levels and "import" lines.
//
//   import "Data/Parts/other.krp"
//   part : Weap
//   {
//   id = W_Rifle
//   type = Weap            // parent; its values are copied over the type
//   slot                   // a sub-level: its name, then "{"
//   {
//   position = Head
//   }
//   }
#pragma once
#include <string>

namespace game
{

class PartType;
class UnitType;

class PartTypeParser
{
  public:
    // Reads one file through the packages, once per run: a file read before
    // (also through an import) is skipped. Every fault is one error line
    // with the file and line; reading goes on with the next line.
    void loadPartTypes(const char *fileName);
    // The same over text in memory, under the name for messages and the
    // read-once list.
    void loadPartTypesFromMemory(const char *fileName, const char *text, size_t length);
    // Forgets which files were read.
    static void clearLoadedFiles();

  private:
    void parse(const char *text, size_t length);
    void report(const char *message, int line) const;

    std::string fileName;
};

} // namespace game
