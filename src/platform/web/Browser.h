// Browser: the calls the module makes into the page, implemented in library.js (which hands them
// to velkaro-page.js). Only src/platform/web/ includes this. Texts are UTF-8; a returned text
// is the caller's to free (TakeText does that).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

extern "C" {
void vk_console(int error, const char* message);

char* vk_storage_keys();
char* vk_storage_get(const char* key);
// Several settings written as one: all of them or, when the browser refuses any, none (the old
// values back). `changes`: a key line, then its value line ("=" and the stored text, or "-" to
// remove it), for each. 1 when written.
int vk_storage_set_batch(const char* changes);
char* vk_storage_get_raw(const char* name);
int vk_storage_set_raw(const char* name, const char* value);
// One analytics event's JSON line, which the page sends where the build says (or nowhere).
void vk_analytics_send(const char* line);

void vk_measure_text(const char* text, int px, int bold, int spacing, int outline, int32_t* out);
void vk_render_text(double id, const char* text, int px, int bold, const char* fill, int outline,
                    const char* outlineColour, int align, int spacing, int32_t* out);
void vk_from_rgba(double id, const uint8_t* rgba, int w, int h);
// A w x h texture from slices sw x sh (ShapeSlices: the middle column and row stretched).
void vk_from_slices(double id, const uint8_t* rgba, int sw, int sh, int w, int h, int left, int right, int top,
                    int bottom);
int vk_picture_size(const char* path, int32_t* out);
int vk_from_picture(double id, const char* path, int w, int h);
int vk_picture_pixels(const char* path, int w, int h, uint8_t* out);
void vk_from_bitmap(double id, const uint8_t* rgba, int bw, int bh, int sx, int sy, int sw, int sh, int w, int h);
void vk_bitmap_pixels(const uint8_t* rgba, int bw, int bh, int sx, int sy, int sw, int sh, int w, int h, uint8_t* out);
void vk_free_texture(double id);
void vk_paint(const double* commands, int commandCount, const int32_t* rects, int rectCount, const int32_t* viewport);

void vk_audio_clip(int clip, const float* samples, int count, int rate);
void vk_audio_play(int voice, int clip, double volume, int loop);
void vk_audio_stop(int voice);
void vk_audio_master(double volume);

int vk_open_url(const char* url);
int vk_share(const char* title, const char* text);
int vk_copy_text(const char* text);
// The page's one text field (BrowserTextField.h): shown and focused, placed (CSS pixels of the
// canvas's box: left, top, width, height), hidden.
void vk_text_field_open(const char* label, const char* placeholder, const char* text, int maxLength);
void vk_text_field_place(double left, double top, double width, double height);
void vk_text_field_close();
void vk_notice_schedule(int id, double delaySeconds, const char* title, const char* body);
void vk_notice_cancel(int id);
// The accessible layer (AccessibleLayer.h): `count` nodes, AccessibleLayer::NodeNumbers numbers
// each, and their names one a line; a text to say, polite (0) or assertive (1).
void vk_accessible_nodes(const double* numbers, int count, const char* names);
void vk_announce(const char* text, int assertive);
int vk_notice_permission();  // 0 not needed, 1 not asked, 2 granted, 3 refused (NoticePermission)
void vk_notice_ask();        // the browser's own question; its answer comes by itself
void vk_quit();
double vk_now_ms();
void vk_wake();  // a still page runs a frame soon

// Calls the page answers later, through the exported velkaro_*_done entry points (WebRuntime.cpp).
void vk_fetch(int id, const char* url, double maxBytes, double connectSeconds, double totalSeconds);
void vk_decode_picture(int id, const uint8_t* bytes, int size);
void vk_after(int id, double seconds);
void vk_keep_data(int id);
}

namespace engine::browser {

// The text a vk_ call returned, freed; nullopt for a null pointer.
std::optional<std::string> TakeText(char* text);

}  // namespace engine::browser
