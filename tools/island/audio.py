"""The audio object every scene brings ("AudioManager": the music, the effect settings and their
clip lists, kept across scene loads; a later scene's copy gives way to the kept one), and the
sound player each sounding object carries. The clips are the synthesiser's files in data/audio."""


def clips(stem, count):
    return [f"{stem}_{k}" for k in range(1, count + 1)]


SFX_LISTS = {
    "resPointHit2": clips("sfx_wood_hit", 3),
    "resPointHit3": clips("sfx_stone_hit", 3),
    "resPointHit4": clips("sfx_crystal_hit", 3),
    "delivery": ["sfx_delivery"],
    "gather": clips("sfx_gather", 2),
    "arrowShoot": clips("sfx_arrow_shoot", 2),
    "heavyArrowShoot": ["sfx_heavy_arrow_shoot"],
    "bubble": clips("sfx_bubble", 2),
    "brightBubble": ["sfx_bright_bubble"],
    "money": ["sfx_money"],
    "heavyClick": ["sfx_heavy_click"],
    "cannonShoot": ["sfx_cannon_shoot"],
    "cannonBoom": ["sfx_cannon_boom"],
    "buildingGetHit": clips("sfx_building_hit", 2),
    "buildingDestroy": ["sfx_building_destroy"],
    "playerAtk": clips("sfx_player_attack", 2),
    "playerSkill": ["sfx_player_skill"],
    "gunShoot": clips("sfx_gun_shoot", 2),
    "mcGunShoot": ["sfx_mc_gun_shoot"],
}

# A level opens on the first peace track.
MUSIC_LISTS = {
    "menuMusic": ["music_menu"],
    "storeMusic": ["music_store"],
    "mainPeaceMusic": ["music_calm_meadow", "music_calm_brook", "music_calm_grove"],
    "mainFightMusic": ["music_battle_siege", "music_battle_charge", "music_battle_storm"],
    "winMusic": ["music_win"],
    "loseMusic": ["music_lose"],
}


def audio_manager():
    """Heard the same everywhere: the music's source plays each track once, the manager chaining
    the next when it ends."""
    return {"name": "AudioManager", "components": [
        {"class": "AudioSource", "playOnAwake": False, "loop": False, "spatialBlend": 0},
        dict({"class": "MusicManager"}, **MUSIC_LISTS),
        dict({"class": "SfxManager", "oriDefaultVolume": 0.6}, **SFX_LISTS),
        {"class": "AudioManager"}]}


def with_audio(scene):
    """`scene` with the audio object first among its objects."""
    return dict(scene, objects=[audio_manager()] + scene["objects"])


SFX = {"class": "SfxController"}
