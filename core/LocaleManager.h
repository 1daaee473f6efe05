// Locale banks: every text the player sees or hears, and the layout values of
// windows and menus, looked up by key in the bank's language. A missing key
// yields "(LOCALIZATION MISSING)" so that it shows but never stops the game.
//
// "Data/Locales/locales.txt" declares the languages (groups Ids, EnglishNames,
// NativeNames); "Data/Locales/configuration.txt" lists per bank (a group named
// like the bank) the locale files, "$$" standing for the language code.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util
{
// One bank's texts in one language.
class LocaleResource
{
  public:
    // Stores a copy; ignored when either text is null. The file is where the
    // value was read, for the lines that judge it.
    void setString(const char *key, const char *value, const std::string &file = std::string());
    // The value, or null.
    const char *getString(const char *key) const;
    // The file the value was read from; empty when not known.
    std::string getSourceFile(const char *key) const;
    // How many texts the bank holds.
    size_t getStringCount() const { return strings.size(); }
    // The text with each "$(key)" replaced by the key's value (values are not
    // expanded again). An undefined key is logged, appended to
    // "missing_locales.txt" and its reference kept. The result lives in one
    // static buffer until the next call; null for a null text.
    const char *expandString(const char *text) const;

  private:
    std::map<std::string, std::string> strings;
    std::vector<std::string> files;
    std::map<std::string, size_t> fileOfKey;
};

struct LocaleInfo
{
    // Indexed by bank; null: the bank has no texts in this language.
    std::vector<std::shared_ptr<LocaleResource>> resources;
    std::string englishName;
    std::string nativeName;
    char code[3] = {'a', 'a', '\0'};
};

class LocaleManager
{
  public:
    static constexpr int maxLocales = 16;
    static constexpr const char *configurationFile = "Data/Locales/configuration.txt";

    LocaleManager();
    // The bank's index, or -1.
    virtual int getBankIndex(const char *bankName) const = 0;
    // Adds the values and text groups of one locale file to the bank.
    virtual void loadFile(int bank, const char *fileName, const char *localeCode);
    virtual void loadBanks();
    virtual void loadBank(const char *localeCode, const char *bankName);
    virtual ~LocaleManager();
    LocaleManager(const LocaleManager &) = delete;
    LocaleManager &operator=(const LocaleManager &) = delete;

    // Reads the language declarations.
    void initLocales(const char *fileName);
    // A negative bank is ignored.
    void setBankLocale(int bank, int localeIndex, const char *bankName);
    // Null when the bank, its language or its texts do not exist.
    LocaleResource *getResource(int bank) const;
    bool hasString(int bank, const char *key) const;
    // How many texts the bank holds in its language (0 without one).
    size_t getStringCount(int bank) const;
    bool tryGetString(int bank, const char *key, const char **result) const;
    // The file the bank's value was read from; empty when not known.
    std::string getSourceFile(int bank, const char *key) const;
    // The text; a missing one is logged and answered "(LOCALIZATION MISSING)".
    const char *getString(int bank, const char *key) const;
    // LocaleResource::expandString in the bank; null without texts.
    const char *expandString(int bank, const char *text) const;
    // Each "$$" replaced by the bank's language code; null for a null text or
    // a bank without language. One static buffer, valid until the next call.
    const char *localizeFileName(int bank, const char *text) const;
    // The two-letter code (static buffer); empty outside 0..15.
    const char *getLocaleCode(int localeIndex) const;

  protected:
    // The bank's language index, or -1 when the bank has none in 0..15.
    int getBankLocale(int bank) const;

    LocaleInfo locales[maxLocales];
    std::vector<int> bankLocales;
    std::vector<std::string> bankNames;
};

// Replaces, from the start, every two successive "$" by the two characters of code.
std::string replaceLocaleCode(const std::string &text, const char *code);
} // namespace util

namespace game
{
// The game's three banks: "Gui" 0 (option menu_language), "Speech" 1
// (speech_language) and "Subtitles" 2 (subtitle_language).
class KRLocaleManager : public util::LocaleManager
{
  public:
    enum Bank
    {
        BANK_GUI = 0,
        BANK_SPEECH = 1,
        BANK_SUBTITLES = 2
    };
    static constexpr const char *localesFile = "Data/Locales/locales.txt";

    // Created at the first call from the language options, which are thus read
    // once: a change takes effect at the next start.
    static KRLocaleManager *getInstance();
    // Destroys the instance (the next getInstance loads anew).
    static void cleanInstance();

    int getBankIndex(const char *bankName) const override;

  private:
    KRLocaleManager() = default;
};
} // namespace game

const char *getLocaleGuiString(const char *key);
const char *getLocaleSubtitleString(const char *key);
const char *expandLocaleGuiString(const char *text);
const char *expandLocaleSubtitleString(const char *text);
const char *localizeSpeechString(const char *text);
// Layout numbers of the Gui bank are held to -maxLocaleGuiInt ..
// maxLocaleGuiInt: nothing beyond is a place on any screen, and sums and
// scalings of a few of them stay far from the int limit.
inline constexpr int maxLocaleGuiInt = 100000;
// The Gui value read as a decimal integer (leading blanks skipped, reading
// stops at the first character that cannot continue the number); the default
// when the key is missing or holds no number. A number outside the range is
// held to it, with a warning naming the key and its file (once a key).
int getLocaleGuiInt(const char *key, int defaultValue);
