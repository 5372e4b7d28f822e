// The names of the game's sounds as the audio manifest lists them (its first column) and the
// numbers of its sound groups; the framework's audio manager plays them.
#pragma once

namespace korvane::glazons {

class AudioManager
{
public:
    AudioManager() = delete;

    static constexpr const char* kAudioEffectButtonPress = "button_press";
    static constexpr const char* kAudioEffectButtonReleased = "button_released";
    static constexpr const char* kAudioEffectSwapStart = "swap_start";
    static constexpr const char* kAudioEffectSwapReturn = "swap_return";
    static constexpr const char* kAudioEffectCharacterHop = "character_hop";
    static constexpr const char* kAudioEffectCharacterFall = "character_fall";
    static constexpr const char* kAudioEffectMugsPour = "mugs_pour";
    static constexpr const char* kAudioEffectPowerupTriggeredStinger = "stinger";
    static constexpr const char* kAudioEffectPowerupTriggeredStingerExploder = "stinger_exploder";
    static constexpr const char* kAudioEffectPowerupTriggeredExploder = "exploder";
    static constexpr const char* kAudioEffectPowerupTriggeredColorbomb = "colorbomb";
    static constexpr const char* kAudioEffectPowerupTriggeredDoubleColorbomb = "double_colorbomb";
    static constexpr const char* kAudioEffectPowerupCreatedStinger = "stinger_created";
    static constexpr const char* kAudioEffectPowerupCreatedExploder = "exploder_created";
    static constexpr const char* kAudioEffectPowerupCreatedColorbomb = "colorbomb_created";
    static constexpr const char* kAudioEffectModalShow = "modal_show";
    static constexpr const char* kAudioEffectModalHide = "modal_hide";
    static constexpr const char* kAudioEffectCannonShot = "cannon_shot";
    static constexpr const char* kAudioEffectCannonFill = "cannon_fill";
    static constexpr const char* kAudioEffectCannonReady = "cannon_ready";
    static constexpr const char* kAudioEffectCannonAim = "cannon_aim";
    static constexpr const char* kAudioEffectMysteryAppear = "mystery_appear";
    static constexpr const char* kAudioEffectMysteryBreak4 = "mystery_break4";
    static constexpr const char* kAudioEffectClimber = "climber";
    static constexpr const char* kAudioEffectSugarcube = "sugarcube";
    static constexpr const char* kAudioEffectFrosting = "frosting";
    static constexpr const char* kAudioEffectFrozen = "frozen";
    static constexpr const char* kAudioEffectCoffeeFound = "coffee_found";
    static constexpr const char* kAudioEffectBowlingStrike = "bowling_strike";
    static constexpr const char* kAudioEffectDinoLayEgg = "dino_lay_egg";
    static constexpr const char* kAudioEffectDinoHatch = "dino_hatch";
    static constexpr const char* kAudioEffectDinoRemove = "dino_remove";
    static constexpr const char* kAudioEffectDinoEggRemove = "dino_egg_remove";
    static constexpr const char* kAudioEffectCoffeeBreak = "coffee_break";
    static constexpr const char* kAudioEffectCappucinoFoam = "cappucino_foam";
    static constexpr const char* kAudioEffectJailHit = "jail_hit";
    static constexpr const char* kAudioEffectJailRemove = "jail_remove";
    static constexpr const char* kAudioEffectPigHit = "pig_hit";
    static constexpr const char* kAudioEffectPigExplode = "pig_explode";
    static constexpr const char* kAudioEffectCheer = "cheer";
    static constexpr const char* kAudioEffectStar1 = "star_1";
    static constexpr const char* kAudioEffectStar2 = "star_2";
    static constexpr const char* kAudioEffectStar3 = "star_3";
    static constexpr const char* kAudioEffectDipsterWhistle = "dipster_whistle";
    static constexpr const char* kAudioEffectDipsterBoing = "dipster_boing";
    static constexpr const char* kAudioEffectExclaimAmazing = "ex_amazing";
    static constexpr const char* kAudioEffectExclaimFantastic = "ex_fantastic";
    static constexpr const char* kAudioEffectExclaimHolyGlazons = "ex_holyglazons";
    static constexpr const char* kAudioEffectExclaimHotDiggityGlazons = "ex_hotdiggity";
    static constexpr const char* kAudioEffectExclaimOhYeah = "ex_ohyeah";
    static constexpr const char* kAudioEffectExclaimWow = "ex_wow";
    static constexpr const char* kAudioEffectExclaimYouDidIt = "ex_youdidit";
    static constexpr const char* kAudioEffectExclaimYouRule = "ex_yourule";
    // The cannon loading sound of the level screen's booster bar.
    static constexpr const char* kAudioEffectCannonLoad = "cannon_load";

    static constexpr int kAudioMusicGroupWorldMap = 1;
    static constexpr int kAudioMusicGroupLevel = 2;
    static constexpr int kAudioMusicGroupLevelWin = 3;
    static constexpr int kAudioMusicGroupLevelLose = 4;
    static constexpr int kAudioEffectGroupLand = 1;
    static constexpr int kAudioEffectGroupMatch = 2;
    static constexpr int kAudioPreloadGroupLevel = 1;
};

} // namespace korvane::glazons
