// What the page's script and library.js find around them (for the type check only, see
// tsconfig.json): the module emscripten makes (velkaro.js, src/platform/web/WebRuntime.cpp's
// exports), the page's window fields, and emscripten's library and runtime in library.js.

interface VelkaroModule {
  velkaro: Record<string, Function>; // the page's interface (js/interface.js)
  FS: any;
  ccall(name: string, returns: string | null, argTypes: string[], args: unknown[]): any;
  _malloc(bytes: number): number;
  _free(pointer: number): void;
  _velkaro_start(pixelsW: number, pixelsH: number, devicePixelRatio: number): number;
  _velkaro_frame(nowMs: number): number;
  _velkaro_pointer(kind: number, x: number, y: number): void;
  _velkaro_key(down: number, code: number): void;
  _velkaro_press(id: number): void;
  _velkaro_focus(id: number): void;
  _velkaro_preferences(reducedMotion: number, prefersDark: number): void;
  _velkaro_resize(pixelsW: number, pixelsH: number, devicePixelRatio: number): void;
  _velkaro_repaint(): void;
  _velkaro_save(): void;
  _velkaro_suspend(): void;
  _velkaro_decode_done(id: number, rgba: number, width: number, height: number): void;
  _velkaro_timer_done(id: number): void;
  _velkaro_keep_done(id: number, kept: number): void;
}

declare var Module: VelkaroModule;

interface Window {
  Module: VelkaroModule;
  velkaroSplashPainted: Promise<void>;
  velkaroShownPixels: (x: number, y: number, w: number, h: number) => number[]; // js/drawing.js // index.html: the splash is painted, the game's files asked for
  velkaroStats: unknown;
  velkaroProbe: unknown;
}

declare var LibraryManager: { library: object };
declare function mergeInto(library: object, calls: Record<string, Function>): void;
declare function UTF8ToString(pointer: number): string;
declare function allocateUTF8(text: string): number;
declare var HEAP32: Int32Array;
declare var HEAPU8: Uint8Array;
declare var HEAPF32: Float32Array;
declare var HEAPF64: Float64Array;
