/*
 * Turns a CSV manifest into sound effects, effect groups, preload groups and music groups, then
 * plays them by name or id through the platform's AudioPlayer. configure fills the maps; before
 * that, effect requests find nothing and do nothing. Each effect that starts is added to the
 * playing counts, and a scheduler timer takes it off again once its manifest duration has passed;
 * canPlayEffect judges by these counts. The music and effects switches are read from the settings
 * store at construction and written back on each change. The mutex covers only creating and
 * replacing the instance, not the maps or counts.
 */
#include "userinterface/Audio/KVAudioManager.h"

#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/SettingsStore.h"
#include "userinterface/Audio/KVAudioManagerFactory.h"
#include "userinterface/Audio/KVAudioMusicGroup.h"
#include "userinterface/Audio/KVAudioSoundEffect.h"
#include "userinterface/Audio/KVAudioSoundEffectGroup.h"
#include "utility/KVCsvReader.h"
#include "utility/KVLog.h"

#include <cstdlib>
#include <mutex>

namespace korvane::userinterface {

namespace {

std::mutex& instanceMutex()
{
    // Never deleted, so a getInstance call from a static destructor at exit still finds a live
    // mutex.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Never destroyed at exit: effects may still be asked for while the program ends.
AudioManager*& instanceSlot()
{
    static AudioManager* instance = nullptr;
    return instance;
}

// Manifest columns.
enum Column
{
    kName = 0,
    kDuration = 1,
    kInterruptible = 2,
    kPreloadGroup = 3,
    kEffectGroup = 4,
    kRandom = 5,
    kMusicGroup = 6,
    kUnloadAllowed = 7,
};

// Trailing empty cells are not in the row at all; they read as empty here.
bool isEmpty(const utility::CsvRow& row, int column)
{
    // The size test comes first, so the row is not asked about a cell beyond its end.
    return static_cast<std::size_t>(column) >= row.size() || row.isEmpty(column);
}

// Indexed by Column, so the order must follow the enum.
const char* const kColumnNames[] = {"name",        "duration",    "interruptible", "preload group",
                                    "effect group", "random pick", "music group",   "unloading allowed"};

// Takes an optional sign and at least one digit: "-12" passes, "+" and "1.5" do not. Only the form
// is tested, not the size.
bool isWholeNumber(const std::string& text)
{
    if (text.empty())
        return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool isNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // The first test demands that something was read, the second that nothing is left over: "0.5"
    // passes, "0.5s" stops at the "s" and fails.
    return end != text.c_str() && *end == '\0';
}

bool isFlag(const std::string& text)
{
    return text == "true" || text == "TRUE" || text == "false" || text == "FALSE";
}

// The first cell of the row that its column cannot read (it is read as 0 or false); empty when none.
std::string rowProblem(const utility::CsvRow& row)
{
    for (int column = kDuration; column <= kUnloadAllowed; ++column)
    {
        // An empty cell is no problem, since configure has a default for each column.
        if (isEmpty(row, column))
            continue;
        const std::string& text = row.asString(column);
        // The number readings stop at a line's carriage return, and a false flag reads false with one;
        // "true" followed by it does not read true.
        const std::string number = !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
        const bool whole = column == kPreloadGroup || column == kEffectGroup || column == kMusicGroup;
        // "0.5" is fine as a duration but is reported as a group id; a flag column also takes
        // whole numbers such as "1".
        const bool fine = column == kDuration ? isNumber(number)
                          : whole             ? isWholeNumber(number)
                                              : isFlag(text) || isWholeNumber(number) || number == "false" ||
                                                    number == "FALSE";
        if (!fine)
            return "column " + std::to_string(column) + " (" + kColumnNames[column] + ") \"" + text + "\" is not " +
                   (column == kDuration ? "a number" : whole ? "a whole number" : "true, false or a number");
    }
    return std::string();
}

} // namespace

AudioManager* AudioManager::getInstance()
{
    // Held while the instance is built, so two first callers cannot build two. The mutex is not
    // recursive: nothing run by the creation may call getInstance.
    std::lock_guard<std::mutex> lock(instanceMutex());
    AudioManager*& instance = instanceSlot();
    if (instance == nullptr)
    {
        instance = AudioManagerFactory::createInstance();
        // An empty create function must not leave the game without its one sound entry.
        if (instance == nullptr)
            instance = new AudioManager();
    }
    return instance;
}

// Pointers handed out earlier dangle after this call. The slot is emptied under the lock but the
// delete runs outside it, so a getInstance call made during destruction does not deadlock.
void AudioManager::resetInstance()
{
    AudioManager* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        std::swap(old, instanceSlot());
    }
    delete old;
}

AudioManager::AudioManager()
{
    stage::SettingsStore& settings = stage::SettingsStore::getInstance();
    // Both switches are on until the player has stored a choice.
    m_musicOn = settings.getBool(kUserPreferenceMusicOn, true);
    m_effectsOn = settings.getBool(kUserPreferenceEffectsOn, true);
    stage::AudioPlayer::getInstance().setMusicVolume(kMusicVolume);
}

// The count timers capture this, so they must be gone before the object is.
AudioManager::~AudioManager() { stage::Director::getInstance().getScheduler().unscheduleAllFor(this); }

// Adds to the maps without clearing them: on a second call an effect of the same name is replaced,
// while the groups grow.
void AudioManager::configure(const std::string& manifestPath, const std::string& effectExtension,
                             const std::string& musicExtension)
{
    stage::FileUtilities& files = stage::FileUtilities::getInstance();
    const std::string fullPath = files.fullPathForFilename(manifestPath);
    const std::string text = fullPath.empty() ? std::string() : files.getStringFromFile(fullPath);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        utility::kverror("%s: missing or empty; no sound plays", manifestPath.c_str());
    // Rows are counted as the file's lines, the header being line 1; a cell its column cannot read is
    // read as 0 or false, and the file's faults are said once.
    int line = 1;
    int malformedRows = 0;
    std::string firstProblem;
    utility::CsvReader::readString(text, true, [&](const utility::CsvRow& row) {
        ++line;
        if (isEmpty(row, kName))
            return;
        const std::string problem = rowProblem(row);
        // Counts each faulty row but keeps only the first one's text. The row is still used, with
        // the faulty cell read as its fallback.
        if (!problem.empty() && malformedRows++ == 0)
            firstProblem = "row " + std::to_string(line) + ": " + problem;
        const std::string& name = row.asString(kName);
        const bool random = !isEmpty(row, kRandom) && row.asBool(kRandom);
        // A music group id makes the row a music file; its duration and effect columns are then
        // ignored.
        if (!isEmpty(row, kMusicGroup))
        {
            const int id = row.asInt(kMusicGroup);
            // The reference is to the map's own entry, empty for a new id, so the assignment below
            // fills the map. The first row of a music group decides whether it is random.
            std::shared_ptr<AudioMusicGroup>& group = m_musicGroups[id];
            if (!group)
                group = std::make_shared<AudioMusicGroup>(id, random);
            group->addMusicFile("audio_android/" + name + "." + musicExtension);
            return;
        }
        const float duration = isEmpty(row, kDuration) ? 0.0f : row.asFloat(kDuration);
        const bool interruptible = !isEmpty(row, kInterruptible) && row.asBool(kInterruptible);
        auto effect = std::make_shared<AudioSoundEffect>(name, effectExtension, duration, interruptible);
        if (!isEmpty(row, kPreloadGroup))
            m_preloadGroups[row.asInt(kPreloadGroup)].push_back(effect);
        // An empty cell allows unloading; only a cell that reads false keeps the file loaded.
        if (isEmpty(row, kUnloadAllowed) || row.asBool(kUnloadAllowed))
            m_unloadAllowed.insert(effect->getFileame());
        if (!isEmpty(row, kEffectGroup))
        {
            const int id = row.asInt(kEffectGroup);
            std::shared_ptr<AudioSoundEffectGroup>& group = m_effectGroups[id];
            if (!group)
                group = std::make_shared<AudioSoundEffectGroup>();
            group->setGroupId(id);
            // Set again by each row, so the last row of an effect group decides, unlike a music
            // group.
            group->setIsRandom(random);
            group->addSoundEffect(effect);
        }
        // A repeated name leaves the later row's effect here; the earlier one lives on in the
        // groups that share it.
        m_effects[name] = effect;
    });
    if (malformedRows > 0)
        utility::kverror("%s: %d row%s with a cell read as 0 or false; the first: %s", manifestPath.c_str(),
                         malformedRows, malformedRows == 1 ? "" : "s", firstProblem.c_str());
    // Group 0 is loaded at once, the others when asked for. A preload cell that cannot be read as
    // a number counts as 0 and so lands here too.
    preloadEffectGroup(0);
}

void AudioManager::played(const AudioSoundEffect& effect)
{
    effectStarted(effect.isInterruptible(), effect.getDuration());
}

void AudioManager::playEffect(const std::string& name)
{
    if (!m_effectsOn)
        return;
    auto it = m_effects.find(name);
    if (it == m_effects.end())
        return;
    // Only an effect whose play succeeded is counted; otherwise a refused one would take up room
    // until its timer ran out.
    if (it->second->play())
        played(*it->second);
}

void AudioManager::playEffectGroup(int groupId)
{
    if (!m_effectsOn)
        return;
    auto it = m_effectGroups.find(groupId);
    if (it == m_effectGroups.end())
        return;
    // The group picks the effect and may return none.
    std::shared_ptr<AudioSoundEffect> effect = it->second->getSoundEffectForPlay();
    if (effect && effect->play())
        played(*effect);
}

void AudioManager::playMusicGroup(int groupId)
{
    // Remembered even while music is off: playMusicGroup(3) is then silent, and a later
    // setMusicOn(true) starts group 3. An unknown id stops the current music.
    m_currentMusicGroup = groupId;
    if (!m_musicOn)
        return;
    auto it = m_musicGroups.find(groupId);
    if (it != m_musicGroups.end())
        it->second->play();
    else
        stage::AudioPlayer::getInstance().stopMusic();
}

void AudioManager::setMusicOn(bool on)
{
    // Must be set before playMusicGroup below, which returns early while the flag is false.
    m_musicOn = on;
    stage::SettingsStore& settings = stage::SettingsStore::getInstance();
    settings.setBool(kUserPreferenceMusicOn, on);
    settings.flush();
    if (on)
        playMusicGroup(m_currentMusicGroup);
    else
        stage::AudioPlayer::getInstance().stopMusic();
}

void AudioManager::setEffectsOn(bool on)
{
    // The counts are not reset here; the timers of the stopped effects still bring them down.
    if (!on)
        stage::AudioPlayer::getInstance().stopAllEffects();
    m_effectsOn = on;
    stage::SettingsStore& settings = stage::SettingsStore::getInstance();
    settings.setBool(kUserPreferenceEffectsOn, on);
    settings.flush();
}

void AudioManager::pause() const
{
    stage::AudioPlayer::getInstance().pauseAllEffects();
    stage::AudioPlayer::getInstance().pauseMusic();
}

void AudioManager::resume() const
{
    stage::AudioPlayer::getInstance().resumeMusic();
    stage::AudioPlayer::getInstance().resumeAllEffects();
}

void AudioManager::preloadEffectGroup(int groupId)
{
    auto it = m_preloadGroups.find(groupId);
    if (it == m_preloadGroups.end())
        return;
    for (const auto& effect : it->second)
        preloadIfNeeded(effect->getFileame());
}

// No count of users is kept per file: one listed in two preload groups is unloaded with either.
void AudioManager::unloadEffectGroup(int groupId)
{
    auto it = m_preloadGroups.find(groupId);
    if (it == m_preloadGroups.end())
        return;
    for (const auto& effect : it->second)
        unloadIfAllowed(effect->getFileame());
}

void AudioManager::preloadIfNeeded(const std::string& file)
{
    // insert tests and records in one step, so a file shared by several groups is loaded once.
    if (m_loadedFiles.insert(file).second)
    {
        utility::kvlog("Loading sound file: %s", file.c_str());
        stage::AudioPlayer::getInstance().preloadEffect(file);
    }
    else
        utility::kvlog("Using cached sound file: %s", file.c_str());
}

void AudioManager::unloadIfAllowed(const std::string& file)
{
    if (m_unloadAllowed.count(file) == 0)
    {
        utility::kvlog("Ignoring cached sound file: %s", file.c_str());
        return;
    }
    utility::kvlog("Unloading sound file: %s", file.c_str());
    stage::AudioPlayer::getInstance().unloadEffect(file);
    // Forgotten here so that the next preload loads it again.
    m_loadedFiles.erase(file);
}

// A 2-second interruptible and a 3-second uninterruptible effect started together give counts of 2
// playing and 1 uninterruptible, then 1 and 1 after two seconds, then 0 and 0.
void AudioManager::effectStarted(bool interruptible, float duration)
{
    ++m_playingCount;
    ++m_effectCounter;
    // All timers share this as their target, so each needs its own key for overlapping effects to
    // be counted off separately.
    const std::string key = "effect_" + std::to_string(m_effectCounter);
    stage::Scheduler& scheduler = stage::Director::getInstance().getScheduler();
    if (interruptible)
        scheduler.schedule([this](float) { effectStopped(); }, this, 0.0f, 0, duration, false, key);
    else
    {
        ++m_uninterruptibleCount;
        scheduler.schedule([this](float) { uninterruptibleEffectStopped(); }, this, 0.0f, 0, duration, false, key);
    }
}

void AudioManager::effectStopped() { --m_playingCount; }

// Lowers both counts, mirroring the two increments in effectStarted; interruptible effects use
// effectStopped instead.
void AudioManager::uninterruptibleEffectStopped()
{
    --m_playingCount;
    --m_uninterruptibleCount;
}

bool AudioManager::canPlayEffect() const
{
    // Below the limit there is always room. At the limit the answer is yes only while all playing
    // effects are interruptible; a single uninterruptible one makes it no.
    return m_playingCount < kMaxPlayingEffects || m_uninterruptibleCount < 1;
}

std::shared_ptr<AudioSoundEffect> AudioManager::findEffect(const std::string& name) const
{
    // Uses find, not operator[], so asking for an unknown name returns null and adds no entry; the
    // two lookups below do the same.
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : it->second;
}

std::shared_ptr<AudioSoundEffectGroup> AudioManager::findEffectGroup(int groupId) const
{
    auto it = m_effectGroups.find(groupId);
    return it == m_effectGroups.end() ? nullptr : it->second;
}

std::shared_ptr<AudioMusicGroup> AudioManager::findMusicGroup(int groupId) const
{
    auto it = m_musicGroups.find(groupId);
    return it == m_musicGroups.end() ? nullptr : it->second;
}

} // namespace korvane::userinterface
