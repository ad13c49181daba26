// A whole round of the game on the sample data, played through the real
// menu and game loop with scripted keys and clicks: the credits, a new
// game, two minutes of flight, targeting, the options and key
// configuration, landing, the shop with all three outfits bought and used,
// the shipyard, the status screen, the map, hailing a ship and a gate, the
// jump, boarding, quitting, and a second game. Every frame must equal one
// drawn from scratch (nothing stale anywhere) and reach the screen whole;
// while a screen is open, what it draws stays inside its innermost window
// and is on the screen whenever it waits for the player. Single screens
// (the shop's purchases, dialogs opened by quick clicks) run with the
// same checks.
#include "fixture.h"
#include "plugin.h"

#include "harness/tempdir.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace nxtest;

using pixels = std::vector<Uint16>;

pixels grab(SDL_Surface* s)
{
    pixels p(static_cast<size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p[static_cast<size_t>(y) * s->w], static_cast<Uint8*>(s->pixels) + y * s->pitch, s->w * 2);
    SDL_UnlockSurface(s);
    return p;
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

SDL_Rect rect(int x, int y, int w, int h)
{
    return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

// Where two pictures differ, with the bounds of the differing pixels.
struct difference {
    int count = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    void add(int x, int y)
    {
        ++count;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    std::string text() const
    {
        char b[96];
        std::snprintf(b, sizeof b, "%d pixels within %d,%d - %d,%d", count, x0, y0, x1, y1);
        return b;
    }
};

template <typename Skip>
difference compare(const pixels& a, const pixels& b, Skip skip)
{
    difference d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (a[y * 800 + x] != b[y * 800 + x] && !skip(x, y))
                d.add(x, y);
    return d;
}

// The flight view as a frame drawn from nothing would show it now.
pixels fresh_frame()
{
    SDL_Surface* live = backbuffer;
    SDL_Surface* scratch = make_surface(800, 600, 0);
    Uint8 tiles[sizeof dirty_tiles];
    std::memcpy(tiles, dirty_tiles, sizeof tiles);
    backbuffer = scratch;
    hud_draw_first_time = 1;
    draw_frame();
    hud_draw_first_time = 0;
    backbuffer = live;
    std::memcpy(dirty_tiles, tiles, sizeof tiles);
    pixels p = grab(scratch);
    SDL_FreeSurface(scratch);
    return p;
}

// One thing the player does: keys held for some frames, then frames with
// no key until the step's goal holds.
struct step {
    std::string name;
    std::function<void()> begin;  // once, before the first frame
    std::vector<int> keys;
    int frames = 1;
    std::function<bool()> until;  // null: done after one frame without keys
    int limit = 200;              // frames allowed for the goal
    std::function<void()> drawn;  // after each frame of the step is drawn
};

class Round : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        use_sample_theme();
        load_engines(apply_game_path("data/engines.nsf"));
        load_shields(apply_game_path("data/shields.nsf"));
        load_weapons(apply_game_path("data/weapons.nsf"));
        load_types(apply_game_path("data/types.nsf"));
        load_input_cfg();
        testing::internal::CaptureStdout();
        init_plugins();
        testing::internal::GetCapturedStdout();
        init_text_animation();
        skip_intro = 1;
        self_ = this;
        // Every reading of the clock moves it a little, as real time would:
        // the menu's fade-in and the game's fade-out wait for it.
        nx_ticks = [] { return now += 2; };
        nx_key_state = [](int* n) {
            *n = SDLK_LAST;
            self_->drive();
            return key_state;
        };
        nx_frame_drawn = [] { self_->frame_drawn(); };
        on_wait = [] { self_->screen_wait(); };
        on_delay = [](Uint32 ms) { self_->menu_pass(ms); };
    }
    void TearDown() override
    {
        nx_frame_drawn = nullptr;
        uninit_plugins();
        clean_text_animation();
        init_text_animation();
        chdir(cwd_);
        EngineTest::TearDown();
    }

    void fail(const std::string& what)
    {
        // The first of a kind tells the story; the count tells the rest.
        if (++failure_count_ <= 40)
            failures_.push_back(where() + ": " + what);
        if (std::getenv("NYXAL_ROUND_TRACE") && failure_count_ <= 40)
            std::fprintf(stderr, "  %s: %s\n", where().c_str(), what.c_str());
    }
    std::string where() const
    {
        return cur_ < steps_.size() ? steps_[cur_].name : !doing_.empty() ? doing_ : "menu";
    }

    // ---- the scripted player, asked for the keys once per frame ----
    void drive()
    {
        std::memset(key_state, 0, sizeof key_state);
        if (first_frame_of_game_) {
            first_frame_of_game_ = false;
            // Only the new-game notice has been on the screen so far, and
            // the erase pass found nothing to erase: anything left is the
            // notice's.
            pixels now_shown = grab(backbuffer);
            difference d = compare(now_shown, pixels(800 * 600, 0), [](int, int) { return false; });
            if (d.count)
                fail("the new-game notice left " + d.text());
            cur_ = games_ == 1 ? 0 : second_game_at_;
            started_ = false;
            awaiting_choice_ = false;
        }
        // A script that lost its way must not leave the game running.
        if (cur_ >= steps_.size() || frames_ > 20000) {
            fail("the game did not end");
            game_over();
            return;
        }
        while (cur_ < steps_.size()) {
            step& s = steps_[cur_];
            if (!started_) {
                if (std::getenv("NYXAL_ROUND_TRACE"))
                    std::fprintf(stderr, "step %zu %s (frame %d, time %u)\n", cur_, s.name.c_str(), frames_, now);
                started_ = true;
                frame_in_ = waited_ = 0;
                if (s.begin)
                    s.begin();
            }
            if (frame_in_ < s.frames) {
                for (int k : s.keys)
                    key_state[k] = 1;
                ++frame_in_;
                return;
            }
            if (frame_in_ == s.frames) {
                ++frame_in_;  // one frame with every key up: release-keys act now
                return;
            }
            if (!s.until || s.until()) {
                if (!scripted_events.empty())
                    fail(std::to_string(scripted_events.size()) + " scripted events were never used");
                scripted_events.clear();
                allowed_.clear();
                ++cur_;
                started_ = false;
                continue;
            }
            if (++waited_ > s.limit) {
                fail("goal not reached");
                ++cur_;
                started_ = false;
                continue;
            }
            return;
        }
    }

    // ---- after each frame is drawn: is the screen what a fresh frame
    // shows, and did all of it reach the display? ----
    void frame_drawn()
    {
        ++frames_;
        pre_ = grab(backbuffer);
        last_wait_ = pre_;
        last_windows_.clear();
        if (frames_ % check_every_ == 0 || cur_ != last_checked_step_) {
            last_checked_step_ = cur_;
            difference stale = compare(pre_, fresh_frame(), [](int, int) { return false; });
            if (stale.count)
                fail("stale pixels: " + stale.text());
            difference unshown = compare(pre_, grab(screen), [](int, int) { return false; });
            if (unshown.count)
                fail("not on the screen: " + unshown.text());
        }
        if (cur_ < steps_.size() && steps_[cur_].drawn)
            steps_[cur_].drawn();
    }

    // ---- while a screen waits for the player: what changed since the
    // last wait (or since the frame before the screen opened) lies inside
    // the innermost window, or where a window closed meanwhile ----
    void screen_wait()
    {
        ++waits_;
        std::vector<std::pair<gui_window*, SDL_Rect>> windows;
        for (gui_window* w : in_wins)
            if (w)
                windows.push_back({w, rect(w->x, w->y, w->w, w->h)});
        pixels shown = grab(backbuffer);
        if (!windows.empty() && !last_wait_.empty()) {
            std::vector<SDL_Rect> free_to_change = allowed_;
            free_to_change.push_back(windows.back().second);  // the innermost: the last slot taken
            for (const auto& before : last_windows_) {
                bool still_open = false;
                for (const auto& w : windows)
                    still_open |= w.first == before.first;
                if (!still_open)
                    free_to_change.push_back(before.second);
            }
            difference d = compare(shown, last_wait_, [&](int x, int y) {
                for (const SDL_Rect& r : free_to_change)
                    if (inside(r, x, y))
                        return true;
                return false;
            });
            if (d.count)
                fail("drawn outside the innermost window: " + d.text());
        }
        // The player sees what the screen drew while it waits for them
        // (SDL draws the mouse pointer onto the screen itself).
        SDL_Rect pointer = rect(0, 0, 0, 0);
        if (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE && SDL_GetCursor())
            pointer = SDL_GetCursor()->area;
        difference unshown = compare(shown, grab(screen), [&](int x, int y) { return inside(pointer, x, y); });
        if (unshown.count)
            fail("not on the screen while it waits: " + unshown.text());
        // NYXAL_ROUND_SHOTS names a folder for a picture of each window
        // as it first waits, to look at by eye.
        const char* shots = std::getenv("NYXAL_ROUND_SHOTS");
        if (shots && !windows.empty() &&
            (last_windows_.empty() || last_windows_.back().first != windows.back().first)) {
            char name[512];
            std::snprintf(name, sizeof name, "%s/%03d-%s.bmp", shots, ++shots_taken_, where().c_str());
            SDL_SaveBMP(backbuffer, name);
        }
        last_wait_ = std::move(shown);
        last_windows_ = std::move(windows);
    }

    // ---- the main menu's passes ----
    void menu_pass(Uint32 ms)
    {
        if (ms != 30 || player.ship || commdlg_session)
            return;
        ++menu_passes_;
        if (menu_passes_ > 20000) {
            fail("the menu never left");
            std::exit(1);
        }
        // Two credits typed at one place at once write over each other.
        for (int i = 0; i < MAX_TEXT_ANIMS; ++i)
            for (int j = i + 1; j < MAX_TEXT_ANIMS; ++j)
                if (anims[i].x != -1 && anims[j].x != -1 && anims[i].y == anims[j].y)
                    fail("two credits typed at y " + std::to_string(anims[i].y) + ": \"" +
                         (anims[i].full ? anims[i].full : anims[i].shown ? anims[i].shown : "") + "\" and \"" +
                         (anims[j].full ? anims[j].full : anims[j].shown ? anims[j].shown : "") + "\"");
        bool typing = false, busy = false;
        for (const text_animation& a : anims) {
            busy |= a.x != -1;
            typing |= a.x != -1 && a.full;
        }
        if (awaiting_choice_)
            return;  // the menu has not taken the last choice yet
        switch (menu_phase_) {
        case 0:  // leave for a game while the first credit is being typed
            if (typing)
                choose(1);
            break;
        case 1:  // back from the first game: the credits go on to the end
            if (which > 7 && !busy && ++quiet_passes_ > 3) {
                pixels shown = grab(backbuffer);
                pixels picture = grab(background);
                difference d = compare(shown, picture, [](int x, int y) { return x >= 500 || y < 380; });
                if (d.count)
                    fail("the credits left " + d.text());
                credits_checked_ = true;
                choose(1);
            }
            break;
        case 2:  // back from the second game
            choose(5);
            break;
        default:
            break;
        }

    }

    // Holds the left button on a menu button for one poll.
    void choose(int button)
    {
        static const int ys[5] = {145, 193, 241, 289, 337};
        if (std::getenv("NYXAL_ROUND_TRACE"))
            std::fprintf(stderr, "menu: button %d (phase %d, time %u)\n", button, menu_phase_, now);
        mouse_x_now = 600;
        mouse_y_now = ys[button - 1];
        mouse_buttons_now = SDL_BUTTON(1);
        SDL_Event e = mouse_event(SDL_MOUSEBUTTONDOWN, mouse_x_now, mouse_y_now);
        SDL_PushEvent(&e);
        ++menu_phase_;
        awaiting_choice_ = button == 1;
        if (button == 1) {
            ++games_;
            // The notice opens on the black screen the menu leaves.
            last_wait_ = pixels(800 * 600, 0);
            last_windows_.clear();
            script_click(399, 346);
            first_frame_of_game_ = true;
        }
    }

    // ---- helpers for the steps ----
    static step press(const std::string& name, int key, std::function<void()> begin = nullptr,
                      std::function<bool()> until = nullptr, int limit = 200)
    {
        step s;
        s.name = name;
        s.keys = {key};
        s.begin = std::move(begin);
        s.until = std::move(until);
        s.limit = limit;
        return s;
    }

    // The ship of rank n (from 0) in the distance from the player.
    static ship_record* nearest_ship(int n)
    {
        std::vector<ship_record*> by_distance;
        for (int i = 0; i < num_ships; ++i)
            by_distance.push_back(&ships[i]);
        auto d = [](const ship_record* s) {
            return get_distance_sqrd(player.ship->x, player.ship->y, s->x, s->y);
        };
        std::stable_sort(by_distance.begin(), by_distance.end(),
                         [&](const ship_record* a, const ship_record* b) { return d(a) < d(b); });
        return n < static_cast<int>(by_distance.size()) ? by_distance[n] : nullptr;
    }

    static int shots_of(const char* weapon)
    {
        int n = 0;
        for (const fire_record& f : fires)
            n += f.active && f.weapon && !std::strcmp(f.weapon->name, weapon);
        return n;
    }

    static int count_colour(int x0, int y0, int w, int h, Uint32 colour)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += getpixel(backbuffer, x, y) == colour;
        return n;
    }

    static Round* self_;
    vntest::TempDir dir_;
    char cwd_[4096];
    std::vector<step> steps_;
    size_t cur_ = 0;
    bool started_ = false;
    int frame_in_ = 0, waited_ = 0;
    int frames_ = 0, waits_ = 0, menu_passes_ = 0, quiet_passes_ = 0;
    int check_every_ = 1;
    size_t last_checked_step_ = SIZE_MAX;
    int menu_phase_ = 0, games_ = 0;
    size_t second_game_at_ = 0;
    bool first_frame_of_game_ = false, awaiting_choice_ = false;
    bool credits_checked_ = false;
    pixels pre_, last_wait_;
    std::vector<std::pair<gui_window*, SDL_Rect>> last_windows_;
    std::vector<SDL_Rect> allowed_;
    std::vector<std::string> failures_;
    int failure_count_ = 0, shots_taken_ = 0;
    std::string doing_;  // what a test without steps is doing
};

Round* Round::self_ = nullptr;

TEST_F(Round, EveryScreenAsAPlayerSeesIt)
{
    const SDL_Rect panel = rect(590, 520, 200, 70);
    const SDL_Rect target_box = rect(25, 450, 145, 125);
    pixels first_panel;
    int ship_over_panel = 0;
    double camera_start_x = 0;
    ship_record* boarded = nullptr;
    bool scanpod_seen = false, box_seen = false, boarded_done = false, box_gone_checked = false;
    bool second_game_checked = false;

    auto panel_pixels = [&] {
        pixels p;
        for (int y = panel.y; y < panel.y + panel.h; ++y)
            for (int x = panel.x; x < panel.x + panel.w; ++x)
                p.push_back(static_cast<Uint16>(getpixel(backbuffer, x, y)));
        return p;
    };

    // Two minutes of flight past stars and ships: the HUD panel, drawn
    // every frame, must look as it did on the first frame.
    step flight;
    flight.name = "two minutes of flight";
    flight.begin = [&] {
        check_every_ = 25;
        camera_start_x = camera_x;
    };
    flight.keys = {SDLK_UP};
    flight.frames = std::getenv("NYXAL_ROUND_FLIGHT") ? std::atoi(std::getenv("NYXAL_ROUND_FLIGHT")) : 2400;
    flight.drawn = [&] {
        if (first_panel.empty())
            first_panel = panel_pixels();
        // Every three seconds a trader crosses under the panel.
        ship_record& s = ships[0];
        if (frame_in_ % 60 == 1) {
            s.x = camera_x + 700;
            s.y = camera_y + 555;
            s.momentum_x = player.ship->momentum_x - 1.5;
            s.momentum_y = player.ship->momentum_y;
        }
        SDL_Rect r = rect(s.screen_x - 20, s.screen_y - 20, 40, 40);
        if (r.x < panel.x + panel.w && r.x + r.w > panel.x && r.y < panel.y + panel.h && r.y + r.h > panel.y)
            ++ship_over_panel;
        if (frame_in_ == steps_[0].frames) {
            EXPECT_GT(ship_over_panel, 100);
            EXPECT_GT(std::abs(camera_x - camera_start_x), 2000.0);  // the stars streamed by
            EXPECT_TRUE(panel_pixels() == first_panel) << "the HUD panel changed in two minutes of flight";
        }
    };
    flight.until = [&] {
        check_every_ = 1;
        return true;
    };
    steps_.push_back(flight);

    // Back over Haven, at rest; T steps through the nearest ships.
    step home;
    home.name = "home";
    home.begin = [&] {
        player.ship->x = player.ship->y = 0;
        player.ship->momentum_x = player.ship->momentum_y = player.ship->thrust = 0;
        player.ship->angle = 0;
    };
    home.frames = 10;
    steps_.push_back(home);
    steps_.push_back(press("target the nearest", SDLK_t, nullptr, [] {
        EXPECT_EQ(player.target, ordered_ships[0]);
        return true;
    }));
    step pause;
    pause.name = "a moment";
    pause.frames = 3;  // a second step of the target cycle needs 85 ms
    ship_record* first_target = nullptr;
    steps_.back().until = [&] {
        first_target = player.target;
        EXPECT_EQ(player.target, ordered_ships[0]);
        return true;
    };
    steps_.push_back(pause);
    steps_.push_back(press("target the next", SDLK_t, nullptr, [&] {
        EXPECT_EQ(which_selected, 2);
        EXPECT_NE(player.target, nullptr);
        EXPECT_NE(player.target, first_target);
        return true;
    }));

    // Options, key configuration: the screenshot key becomes K.
    steps_.push_back(press("options and key configuration", SDLK_ESCAPE,
                           [] {
                               script_click(402, 151);  // Configure Controls
                               script_click(540, 323);  // the Screenshot box
                               scripted_events.push_back(key_event(SDL_KEYUP, SDLK_k));
                               script_click(400, 367);  // Done
                               script_click(352, 401);  // Leave Menu
                           },
                           [] {
                               EXPECT_EQ(keys[KEY_SCREENSHOT], SDLK_k);
                               return true;
                           }));
    steps_.push_back(press("screenshot with K", SDLK_k));

    // Land on Haven; buy all three outfits; the shipyard; take off.
    steps_.push_back(press("select Haven", SDLK_l, [] { player.credits = 60000; }));
    steps_.push_back(press("land, shop and shipyard", SDLK_l,
                           [&] {
                               // A purchase refreshes the HUD's credits and
                               // weapon names outside the windows.
                               allowed_ = {rect(0, 0, 200, 30), panel};
                               script_click(608, 216);  // Upgrades
                               script_click(120, 145);  // Scanpod
                               script_click(522, 481);  // Buy
                               script_click(195, 145);  // Arcbeam
                               script_click(522, 481);
                               script_click(347, 331);  // Primary
                               script_click(270, 145);  // Lowbeam
                               script_click(522, 481);
                               script_click(447, 331);  // Secondary
                               script_click(705, 116);  // X
                               script_click(608, 246);  // Shipyard
                               script_click(192, 80);   // Scout
                               script_click(632, 441);  // Buy
                               script_click(347, 346);  // Yes, abandon the ship
                               script_click(347, 346);  // Yes, keep the upgrades
                               script_click(677, 531);  // Leave
                               script_click(417, 506);  // Leave Haven
                           },
                           [] {
                               EXPECT_STREQ(player.weapon1 ? player.weapon1->name : "", "Arcbeam");
                               EXPECT_STREQ(player.weapon2 ? player.weapon2->name : "", "Lowbeam");
                               EXPECT_STREQ(player.ship->type->name, "Scout");
                               EXPECT_EQ(player.credits, 60000 - 4500 - 1000 - 1000 - 12000);
                               return true;
                           }));

    // The outfits at work: the Scanpod's bars in the target box, both
    // lasers firing.
    step scan = press("target for the Scanpod", SDLK_y);
    scan.drawn = [&] {
        int bars = count_colour(30, 455, 240, 5, light_blue) + count_colour(30, 455, 240, 5, yellow) +
                   count_colour(30, 455, 240, 5, red);
        scanpod_seen |= player.target && bars > 20;
    };
    scan.until = [&] {
        EXPECT_TRUE(scanpod_seen) << "no Scanpod bars";
        return true;
    };
    steps_.push_back(scan);
    step fire;
    fire.name = "fire both lasers";
    fire.keys = {SDLK_SPACE, SDLK_w};
    fire.frames = 8;
    fire.until = [] {
        EXPECT_GT(shots_of("Arcbeam"), 0);
        EXPECT_GT(shots_of("Lowbeam"), 0);
        return true;
    };
    steps_.push_back(fire);
    steps_.push_back(press("status", SDLK_F4, [] { script_click(742, 581); }));
    steps_.push_back(press("map", SDLK_n, [] {
        script_click(642, 576);  // Zoom Out
        script_click(742, 576);  // Zoom In
        script_click(791, 11);   // X
    }));

    // Hail: a ship's crew first, then the gate; Jump pays and closes both.
    steps_.push_back(press("hail a ship, then the gate", SDLK_h,
                           [] {
                               // Haven Gate and Drift Gate, then the ships.
                               script_click(300, 242);  // the first ship
                               script_click(500, 391);  // Hail
                               script_click(452, 358);  // Close channel
                               script_click(300, 210);  // the gate
                               script_click(500, 391);  // Hail
                               script_click(400, 426);  // Jump
                           },
                           [] { return player.jump == nullptr; }, 3000));

    // Boarding a disabled ship that is the target: take the money.
    auto place_boarded = [&] {
        boarded->x = player.ship->x + 20;
        boarded->y = player.ship->y;
        boarded->momentum_x = player.ship->momentum_x;
        boarded->momentum_y = player.ship->momentum_y;
        boarded->thrust = 0;
    };
    step disable;
    disable.name = "a disabled ship alongside";
    disable.begin = [&] {
        boarded = &ships[1];
        boarded->disabled = 1;
        place_boarded();
    };
    disable.frames = 8;  // the nearest-first order is made four times a second
    steps_.push_back(disable);
    step aim = press("target the disabled ship", SDLK_y, place_boarded);
    aim.drawn = [&] {
        box_seen |= player.target == boarded &&
                    count_colour(target_box.x, target_box.y, target_box.w, 1, grey) > 100;
    };
    aim.until = [&] {
        EXPECT_TRUE(box_seen) << "no target box";
        return true;
    };
    steps_.push_back(aim);
    step board = press("board and take the money", SDLK_b, [&] {
        place_boarded();
        script_click(399, 298);  // Take their money
        script_click(399, 346);  // Okay: you stole ...
        script_click(399, 346);  // Okay: auto-destruct
        // The ship blows up behind the dialog: the target box and the
        // Scanpod's bars go with it.
        allowed_ = {target_box, rect(25, 450, 260, 15)};
    });
    board.drawn = [&] {
        // The boarding dice fall just before the screen opens.
        if (post_draw[DRAW_BOARD])
            scripted_rand.push_back(2000000000);
        if (boarded_done && !box_gone_checked) {
            box_gone_checked = true;
            if (const char* shots = std::getenv("NYXAL_ROUND_SHOTS"))
                SDL_SaveBMP(backbuffer, (std::string(shots) + "/after-boarding.bmp").c_str());
            EXPECT_EQ(player.target, nullptr);
            EXPECT_LT(count_colour(target_box.x, target_box.y, target_box.w, 1, grey), 4)
                << "the target box stayed";
            EXPECT_EQ(count_colour(target_box.x, target_box.y, target_box.w, target_box.h, white), 0)
                << "the target's texts stayed";
        }
        boarded_done = boarded_done || boarded->disabled == 0;
    };
    board.frames = 1;
    board.until = [&] { return box_gone_checked; };
    steps_.push_back(board);

    // Quit through the options menu: the game ends, the menu's credits run
    // to their end, and a second game starts.
    steps_.push_back(press("quit the first game", SDLK_ESCAPE, [] { script_click(442, 401); },
                           [] { return false; }));
    second_game_at_ = steps_.size();
    // The first game stepped the cycle to its second ship: the first T of
    // the second game picks the third.
    steps_.push_back(press("first T of the second game", SDLK_t, nullptr, [&] {
        EXPECT_EQ(which_selected, 3);
        EXPECT_EQ(player.target, nearest_ship(2));
        second_game_checked = true;
        return true;
    }));
    steps_.push_back(
        press("quit the second game", SDLK_ESCAPE, [] { script_click(442, 401); }, [] { return false; }));

    menu();

    for (const std::string& f : failures_)
        ADD_FAILURE() << f;
    EXPECT_EQ(failure_count_, 0);
    EXPECT_TRUE(credits_checked_);
    EXPECT_TRUE(second_game_checked);
    EXPECT_TRUE(box_gone_checked);
    EXPECT_EQ(games_, 2);
    EXPECT_EQ(dry_waits, 0) << "a screen waited for more than the script gave it";
    EXPECT_GT(waits_, 40);
}

// Screens opened one by one, outside a game: each table row scripts the
// player's clicks, the fixture's checks run at every wait.
class ScreenByScreen : public Round {
protected:
    void SetUp() override
    {
        Round::SetUp();
        make_player();
        set_planet("Haven");
        // A purchase refreshes the HUD's credits and weapon names.
        allowed_ = {rect(0, 0, 200, 30), rect(590, 520, 200, 70)};
    }
    void report()
    {
        for (const std::string& f : failures_)
            ADD_FAILURE() << f;
        failures_.clear();
        failure_count_ = 0;
        EXPECT_EQ(dry_waits, 0) << "a screen waited for more than the script gave it";
        dry_waits = 0;
        last_wait_.clear();
        last_windows_.clear();
    }
};

// After a purchase the shop shows what it shows when opened anew on the
// same outfit with the credits that are left: nothing of the old numbers
// stays, however many digits they lose.
TEST_F(ScreenByScreen, TheShopAfterAPurchaseEqualsTheShopOpenedAnew)
{
    const SDL_Rect shop = rect(75, 100, 650, 400);
    struct row {
        const char* what;
        int credits;
        int outfit_x;                            // the outfit's cell, y 145
        std::vector<std::pair<int, int>> then;   // clicks after Buy
        int credits_left;
    } table[] = {
        {"10000 to 5500, a digit fewer", 10000, 120, {}, 5500},
        {"100000 to 95500", 100000, 120, {}, 95500},
        {"all the credits", 4500, 120, {}, 0},
        {"a laser into the primary slot", 1000, 195, {{347, 331}}, 0},
        {"the slot question left with Never mind", 10000, 270, {{397, 358}}, 10000},
        {"not enough credits", 999, 195, {{399, 346}}, 999},
    };
    for (const row& r : table) {
        doing_ = r.what;
        player.credits = r.credits;
        // Bought: the shop as it stands once the purchase is over.
        script_click(r.outfit_x, 145);
        script_click(522, 481);  // Buy
        for (const auto& c : r.then)
            script_click(c.first, c.second);
        script_click(705, 116);  // X
        pixels bought, fresh;
        on_wait = [&] {
            screen_wait();
            if (scripted_events.size() == 2)
                bought = grab(backbuffer);
        };
        upgrade_ship_dialog();
        EXPECT_EQ(player.credits, r.credits_left) << r.what;
        // Anew: the same outfit chosen in a shop just opened.
        script_click(r.outfit_x, 145);
        script_click(705, 116);
        on_wait = [&] {
            screen_wait();
            if (scripted_events.size() == 2)
                fresh = grab(backbuffer);
        };
        upgrade_ship_dialog();
        ASSERT_FALSE(bought.empty()) << r.what;
        ASSERT_FALSE(fresh.empty()) << r.what;
        difference d = compare(bought, fresh, [&](int x, int y) { return !inside(shop, x, y); });
        EXPECT_EQ(d.count, 0) << r.what << ": the shop after the purchase differs from a new one: " << d.text();
        report();
    }
}

// A dialog opened by a click is on the screen before the player does
// anything more, also when the click comes within the text timer's 35 ms
// of the last redraw (here the clock stands still but for the loops'
// own sleeps, as for a quick click).
TEST_F(ScreenByScreen, ADialogOpenedByAQuickClickIsOnTheScreenAtOnce)
{
    nx_ticks = [] { return now; };
    // Every row opens a screen and a dialog on top of it: two windows.
    int most_windows = 0;
    on_wait = [&] {
        screen_wait();
        int open = 0;
        for (gui_window* w : in_wins)
            open += w != nullptr;
        most_windows = std::max(most_windows, open);
    };
    struct row {
        const char* what;
        int credits;
        std::vector<std::pair<int, int>> clicks;
        std::function<void()> open;
    } table[] = {
        {"the shipyard's two questions", 60000,
         {{192, 80}, {632, 441}, {347, 346}, {347, 346}, {677, 531}},  // Scout, Buy, Yes, Yes, Leave
         [] { shipyard_dialog(); }},
        {"the shipyard's question answered No", 60000,
         {{192, 80}, {632, 441}, {447, 346}, {677, 531}},
         [] { shipyard_dialog(); }},
        {"the shop's missing credits", 0,
         {{120, 145}, {522, 481}, {399, 346}, {705, 116}},  // Scanpod, Buy, Okay, X
         [] { upgrade_ship_dialog(); }},
        {"the shop's slot question", 10000,
         {{195, 145}, {522, 481}, {447, 331}, {705, 116}},  // Arcbeam, Buy, Secondary, X
         [] { upgrade_ship_dialog(); }},
        {"the options' notice", 0,
         {{402, 191}, {399, 331}, {352, 401}},  // Audio Options, Okay, Leave Menu
         [] { options(1); }},
        {"the landing screen's shop", 10000,
         {{608, 216}, {705, 116}, {417, 506}},  // Upgrades, X, Leave Haven
         [] {
             load_planets(apply_game_path("data/planets.nsf"));
             for (int i = 0; i < num_planets; ++i)
                 if (!std::strcmp(planets[i].name, "Haven"))
                     player.selected_planet = i;
             const planet_record& haven = planets[player.selected_planet];
             player.ship->x = haven.x + haven.image->w / 2;
             player.ship->y = haven.y + haven.image->h / 2;
             toggle_land();
         }},
    };
    for (const row& r : table) {
        doing_ = r.what;
        player.credits = r.credits;
        for (const auto& c : r.clicks)
            script_click(c.first, c.second);
        most_windows = 0;
        r.open();
        EXPECT_EQ(most_windows, 2) << r.what;
        report();
    }
}

} // namespace
