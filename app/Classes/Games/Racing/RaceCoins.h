#pragma once
// The coins of a race: the coin bank's operations and the flying coins.
//
// The coin operations are app-wide and belong to the race in progress: every plain, hill and
// monster race defines them anew when it is built (defineCoinOperations), holding its race
// weakly; they stay defined after the race until the next such race. The speed race banks its
// coins without them (bankCoins, GameConfig.h) and leaves them as they were.
//   insert_coin / insert_big_coin     add 1 / 30 to global_coin_count and save game_config
//   create_coin_effect(x, y)          a coin picture flies from the collected coin to the counter
//   create_big_coin_effect(x, y)      the same with the big coin's picture
// (x, y) is the coin's place in its stage layer. The picture starts at that place plus the
// stage's offset (the zoom is not applied), centred on it, on top of the scene's view (the race
// group's parent, or the display's stage while the race group is not shown), and moves in
// 350 ms, eased outSine, to the counter's position + (8, 10); on arrival the counter shows the
// bank and flashes. The picture goes when its move ends or is cancelled (a scene's cancel-all).
// With no race alive the effects do nothing.
#include <memory>

namespace Classes::Games::Racing {

class Racing;

inline constexpr char kCoinPicture[] = "Assets/Cars/Games/Racing/Scenes/River/coin.png";
inline constexpr char kBigCoinPicture[] = "Assets/Cars/Games/Racing/Scenes/River/bcoin.png";
inline constexpr double kCoinFlightMs = 350;
inline constexpr int kCoinValue = 1, kBigCoinValue = 30;

void defineCoinOperations(const std::weak_ptr<Racing>& race);

void insert_coin();
void insert_big_coin();
void create_coin_effect(double x, double y);
void create_big_coin_effect(double x, double y);

}  // namespace Classes::Games::Racing
