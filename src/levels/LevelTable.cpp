// The level rows. Difficulty rises gently: short everyday words first, longer and less common
// ones later. Clues are short and fair, fit one answer for the letters shown, and never give
// away the word. Rows whose wording is deliberately kept as it is (the placeholder, the first
// levels, the milestone levels and the last rows) must stay exactly as they stand.
#include "levels/LevelTable.h"

namespace velkaro {

namespace {

constexpr std::array<LevelRow, LevelTableSize> kRows{{
    // ---- placeholder (repeats level 1) --------------------------------------
    {"CAMEL", "Desert animal"},  // 0
    // ---- levels 1 to 10: first steps ----------------------------------------
    {"CAMEL", "Desert animal"},            // 1
    {"CHAIR", "Sit down and think"},       // 2
    {"DRIVE", "Slow down or speed up"},    // 3
    {"SHIRT", "You can wear it"},          // 4
    {"PIZZA", "Italian dish"},             // 5
    {"SUGAR", "Too sweet"},                // 6
    {"ELEPHANT", "Giant Animal"},          // 7
    {"TIGER", "Striped big cat"},          // 8
    {"RABBIT", "Long ears, fluffy tail"},  // 9
    {"CHOCOLATE", "Sweet and yummy"},      // 10
    // ---- levels 11 to 25 ----------------------------------------------------
    {"CLOCK", "It tells the time"},            // 11
    {"WINDOW", "Glass pane in a wall"},        // 12
    {"HONOR", "Dignity and respect"},          // 13
    {"COLORS", "Red, green and blue"},         // 14
    {"BANANA", "Curved yellow fruit"},         // 15
    {"GHOST", "Spooky spirit that says boo"},  // 16
    {"CASTLE", "A king's stone fortress"},     // 17
    {"CENTER", "The very middle"},             // 18
    {"HAPPY", "Glad and smiling"},             // 19
    {"PENCIL", "Sharpen it before writing"},   // 20
    {"BLANKET", "Warm cover for a bed"},       // 21
    {"ROBOT", "Mechanical helper"},            // 22
    {"KITCHEN", "Where meals are cooked"},     // 23
    {"PICTURE", "Worth a thousand words"},     // 24
    {"WRINKLE", "Looking old"},                // 25
    // ---- levels 26 to 50 ----------------------------------------------------
    {"PYJAMAS", "Wear them to bed"},               // 26
    {"DOLPHIN", "Clever, playful sea mammal"},     // 27
    {"LITERS", "Metric units of volume"},          // 28
    {"RAINBOW", "Colourful arc in the sky"},       // 29
    {"SANDWICH", "Filling between two slices"},    // 30
    {"PUMPKIN", "Orange Halloween lantern"},       // 31
    {"MONKEY", "Banana-loving tree climber"},      // 32
    {"BALLOON", "Helium-filled party toy"},        // 33
    {"UMBRELLA", "Opens up when it pours"},        // 34
    {"CAPTAIN", "In charge of a ship"},            // 35
    {"LIBRARY", "Borrow books here"},              // 36
    {"DINOSAUR", "Extinct giant reptile"},         // 37
    {"BUTTER", "Spread it on toast"},              // 38
    {"JOURNEY", "A long trip"},                    // 39
    {"HOSPITAL", "Doctors and nurses work here"},  // 40
    {"FREEDOM", "Liberty without chains"},         // 41
    {"MORNING", "Sunrise to noon"},                // 42
    {"MOUNTAIN", "Everest is one"},                // 43
    {"HOLIDAY", "Time off to relax"},              // 44
    {"BIRTHDAY", "Your yearly cake and candles"},  // 45
    {"BICYCLE", "Two wheels and pedals"},          // 46
    {"PINEAPPLE", "Spiky tropical fruit"},         // 47
    {"GIRAFFE", "The tallest animal"},             // 48
    {"DAUGHTER", "A parent's girl"},               // 49
    {"PRESSURE", "Apply some force"},              // 50
    // ---- levels 51 to 75 ----------------------------------------------------
    {"TREASURE", "Pirate's buried chest"},          // 51
    {"VOLCANO", "It erupts with lava"},             // 52
    {"ALPHABET", "From A to Z"},                    // 53
    {"ASTRONAUT", "Space traveller in a suit"},     // 54
    {"SYMBOLISE", "Suggest or indicate"},           // 55
    {"MYSTERY", "A whodunit story"},                // 56
    {"CHAMPION", "Holder of the title"},            // 57
    {"PASSPORT", "Needed to travel abroad"},        // 58
    {"HARVEST", "Gathering in the crops"},          // 59
    {"LIGHTNING", "Flash in a storm"},              // 60
    {"SKELETON", "All the body's bones"},           // 61
    {"CHAPTER", "A section of a book"},             // 62
    {"MAGICIAN", "Pulls rabbits from hats"},        // 63
    {"MEMORIZE", "Learn by heart"},                 // 64
    {"CRYSTAL", "Clear, sparkling glass"},          // 65
    {"KILOMETER", "About five-eighths of a mile"},  // 66
    {"ENVELOPE", "A letter goes inside"},           // 67
    {"FORTUNE", "Great wealth or luck"},            // 68
    {"NOTEBOOK", "Lined pages for jotting"},        // 69
    {"EMBLAZE", "Set on fire"},                     // 70
    {"HEDGEHOG", "Spiny garden visitor"},           // 71
    {"TELESCOPE", "Brings the stars closer"},       // 72
    {"LANTERN", "Carry it to light the way"},       // 73
    {"PAINTING", "Art on a canvas"},                // 74
    {"BUCKLED", "Twist or Bend"},                   // 75
    // ---- levels 76 to 100 ---------------------------------------------------
    {"WATERFALL", "Niagara, for one"},                // 76
    {"MIDNIGHT", "The witching hour"},                // 77
    {"THUNDER", "Rumble after lightning"},            // 78
    {"CALENDAR", "Shows days, weeks and months"},     // 79
    {"JEWELLERY", "Rings, necklaces and bracelets"},  // 80
    {"VAPORIZE", "Turn liquid into gas"},             // 81
    {"PENGUIN", "Bird in a tuxedo"},                  // 82
    {"SNOWFLAKE", "Six-sided winter crystal"},        // 83
    {"LANGUAGE", "English or French"},                // 84
    {"KINGDOM", "Land ruled by a monarch"},           // 85
    {"BASEMENT", "Room below ground"},                // 86
    {"PARACHUTE", "Skydiver's soft landing"},         // 87
    {"MARATHON", "A race of 26 miles"},               // 88
    {"WHISPER", "Speak very softly"},                 // 89
    {"YODELING", "Swiss mountain singing"},           // 90
    {"SPAGHETTI", "Long thin Italian pasta"},         // 91
    {"CARNIVAL", "Street parade in costumes"},        // 92
    {"ENDEAVOUR", "A serious attempt"},               // 93
    {"COMPASS", "Its needle points north"},           // 94
    {"FLAMINGO", "Pink bird on one leg"},             // 95
    {"DETECTIVE", "Solves crimes from clues"},        // 96
    {"MOSQUITO", "Buzzing biter at night"},           // 97
    {"HARMONICA", "Mouth organ"},                     // 98
    {"TOMORROW", "The day after today"},              // 99
    {"MULTIPLEX", "Watch Movie"},                     // 100
    // ---- levels 101 to 120 --------------------------------------------------
    {"ANCESTOR", "Great-great-grandparent, say"},    // 101
    {"LABYRINTH", "Maze of the Minotaur"},           // 102
    {"ECLIPSE", "When the moon hides the sun"},      // 103
    {"CONQUEST", "Victory over a land"},             // 104
    {"GLADIATOR", "Fought in the Colosseum"},        // 105
    {"MAGNETIC", "Attracts iron"},                   // 106
    {"CROSSWORD", "Grid puzzle with clues"},         // 107
    {"OBSTACLE", "Something in the way"},            // 108
    {"CHAMELEON", "Colour-changing lizard"},         // 109
    {"GRATEFUL", "Saying thanks and meaning it"},    // 110
    {"DANDELION", "Yellow weed with fluffy seeds"},  // 111
    {"SERENADE", "Love song under a window"},        // 112
    {"ADVENTURE", "An exciting quest"},              // 113
    {"ODYSSEY", "An epic voyage"},                   // 114
    {"VAGABOND", "Homeless wanderer"},               // 115
    {"NIGHTMARE", "A terrifying dream"},             // 116
    {"SCAFFOLD", "Builders' climbing frame"},        // 117
    {"BRILLIANT", "Dazzlingly clever"},              // 118
    {"DIPLOMAT", "Tactful envoy abroad"},            // 119
    {"WHIRLWIND", "Spinning column of air"},         // 120
    // ---- levels 121 to 140: the hardest -------------------------------------
    {"ABUNDANT", "Plentiful and overflowing"},      // 121
    {"HURRICANE", "Atlantic tropical storm"},       // 122
    {"BLIZZARD", "Blinding snowstorm"},             // 123
    {"AMBITIOUS", "Eager to get ahead"},            // 124
    {"KEYBOARD", "Its top row starts QWERTY"},      // 125
    {"SCULPTURE", "Carved work of art"},            // 126
    {"TAPESTRY", "Woven wall picture"},             // 127
    {"PARADOX", "A self-contradictory statement"},  // 128
    {"PASSENGER", "Rider, not driver"},             // 129
    {"MOMENTUM", "Mass times velocity"},            // 130
    {"AVALANCHE", "Snow rushing downhill"},         // 131
    {"EQUATION", "x + 2 = 5, say"},                 // 132
    {"XYLOPHONE", "Played with two mallets"},       // 133
    {"FRAGMENT", "Broken-off piece"},               // 134
    {"JELLYFISH", "Stinging sea drifter"},          // 135
    {"STAMPEDE", "Panicked rush of a herd"},        // 136
    {"BLUEPRINT", "An architect's plan"},           // 137
    {"OPTIMIST", "Sees the glass half full"},       // 138
    {"ELOQUENT", "Fluent and persuasive"},          // 139
    {"SQUINT", "Close your 1 eye and see"},         // 140
    // ---- kept, never shown --------------------------------------------------
    {"ILLUSION", "A false idea or belief"},  // 141
}};

}  // namespace

const std::array<LevelRow, LevelTableSize>& LevelTable()
{
    return kRows;
}

}  // namespace velkaro
