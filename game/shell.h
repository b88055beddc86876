// The game program's entry and outermost loop: start-up, the music, the
// intro, the main menu and the thank-you line.
#pragma once

// Runs the whole program; returns the exit code.
int run_main_menu();
void draw_main_menu();
void show_exit_message();

// The maker's banner, the title and the twinkling stars; the key that ends
// the stars stays waiting for the main menu.
void show_intro();
void show_credits();
