#pragma once
// The theme configuration of "Cars" (data module "Assets.Cars.config", the resource file
// "Assets/Cars/config.json"): which vehicles the games offer and in which order, the shadow
// slides, the jigsaw pictures, the balloons, the app's title per language, the house-ad banners
// and the store settings. Loading it sets the globals themeConf, titles, app_banners, apkID,
// appID, app_more_apps_url, admob_id, flurry_id and speech_pack_url; nothing writes them later.
//
// The file is one JSON object:
//   {
//     "themeConf": { "puzzles": [...60 ids], "spin_puzzles": [...23 ids],
//                    "shadow_slides": { "slide1": { "Background": {name, x, y, layer}, "skateboard": {...} } },
//                    "jigsaw": [ {name, x, y[, topx, topy]} x16 ],
//                    "baloons": ["Assets/Cars/baloons/v1.png", ...], "baloon_width": 100, "baloon_height": 100 },
//     "titles": { "English": "...", ... },
//     "app_banners": [ {"image": "common/Images/scene-info/appdata/....jpg", "apk": "..."} ],
//     "apkID": "...", "appID": "...", "app_more_apps_url": "...", "admob_id": "...", "flurry_id": "...",
//     "speech_pack_url": "https://.../"       (the English name and ".zip" are appended)
//   }
// A file without "themeConf" may hold the theme record's fields at its top level instead.
// Missing balloon fields get their defaults (v1..v10 under the theme folder, 100 × 100).
namespace Assets::Cars::config {

// Loads the module once (a second call changes nothing); false when the file is missing or
// unreadable, and the globals keep their empty defaults.
bool load();

}  // namespace Assets::Cars::config
