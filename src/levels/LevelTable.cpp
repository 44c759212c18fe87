// The level rows. Difficulty rises band by band (20 levels a band): short everyday words
// first, longer and rarer ones later, judged by how common each answer is in spoken English.
// After changing a word, run `node scripts/level-ranks.js`: it prints each band's median rank
// and mean length and rewrites the rank table that tests/game/LevelTableTest.cpp checks the
// order against; then `node scripts/other-words.js`, which rewrites OtherWordTable.cpp (the
// other words each answer's letters make). Within a band, commoner and shorter words come
// first. An answer is spelt the same in American and British English unless Levels.cpp
// converts it (tests/game/LevelWordListsTest.cpp checks both sides' word lists). Clues are
// short, literal and fair, fit one answer for the letters shown, never give away the word, and
// use no word spelt differently in American and British English. Rows whose wording is
// deliberately kept as it is (the placeholder, the first levels, the milestone levels and the
// last rows) must stay exactly as they stand.
#include "levels/LevelTable.h"

namespace velkaro {

namespace {

constexpr std::array<LevelRow, LevelTableSize> kRows{{
    // ---- placeholder (repeats level 1) --------------------------------------
    {"CAMEL", "Desert animal"},  // 0
    // ---- levels 1 to 20: short everyday words -------------------------------
    {"CAMEL", "Desert animal"},                // 1
    {"CHAIR", "Sit down and think"},           // 2
    {"DRIVE", "Slow down or speed up"},        // 3
    {"SHIRT", "You can wear it"},              // 4
    {"PIZZA", "Italian dish"},                 // 5
    {"SUGAR", "Too sweet"},                    // 6
    {"ELEPHANT", "Giant Animal"},              // 7
    {"HAPPY", "Glad and smiling"},             // 8
    {"HONOR", "Dignity and respect"},          // 9
    {"CHOCOLATE", "Sweet and yummy"},          // 10
    {"CLOCK", "It tells the time"},            // 11
    {"WINDOW", "Glass pane in a wall"},        // 12
    {"GHOST", "Spooky spirit that says boo"},  // 13
    {"CENTER", "The very middle"},             // 14
    {"TIGER", "Striped big cat"},              // 15
    {"MONKEY", "Banana-loving tree climber"},  // 16
    {"ROBOT", "Mechanical helper"},            // 17
    {"CASTLE", "A king's stone fortress"},     // 18
    {"RABBIT", "Long ears, fluffy tail"},      // 19
    {"BUTTER", "Spread it on toast"},          // 20
    // ---- levels 21 to 40 ----------------------------------------------------
    {"MORNING", "Sunrise to noon"},                // 21
    {"CAPTAIN", "In charge of a ship"},            // 22
    {"TOMORROW", "The day after today"},           // 23
    {"PICTURE", "A drawing, painting or photo"},   // 24
    {"WRINKLE", "Looking old"},                    // 25
    {"DAUGHTER", "A parent's girl"},               // 26
    {"KITCHEN", "Where meals are cooked"},         // 27
    {"HOSPITAL", "Doctors and nurses work here"},  // 28
    {"FREEDOM", "Liberty to live as you choose"},  // 29
    {"FORTUNE", "Great wealth or luck"},           // 30
    {"BANANA", "Curved yellow fruit"},             // 31
    {"COLORS", "Red, green and blue"},             // 32
    {"MYSTERY", "Something no one can explain"},   // 33
    {"LIBRARY", "Borrow books here"},              // 34
    {"PENCIL", "Sharpen it before writing"},       // 35
    {"HOLIDAY", "Time off to relax"},              // 36
    {"JOURNEY", "A long trip"},                    // 37
    {"CRYSTAL", "Clear, sparkling glass"},         // 38
    {"KINGDOM", "Land ruled by a monarch"},        // 39
    {"LITERS", "Units for measuring liquids"},     // 40
    // ---- levels 41 to 60 ----------------------------------------------------
    {"BIRTHDAY", "When you turn a year older"},           // 41
    {"MOUNTAIN", "Everest is one"},                       // 42
    {"LANGUAGE", "English or French"},                    // 43
    {"THUNDER", "Rumble after lightning"},                // 44
    {"PAINTING", "Art on a canvas"},                      // 45
    {"BLANKET", "Warm cover for a bed"},                  // 46
    {"MIDNIGHT", "When one day becomes the next"},        // 47
    {"GRATEFUL", "Wanting to thank someone"},             // 48
    {"CHAPTER", "A section of a book"},                   // 49
    {"PRESSURE", "Apply some force"},                     // 50
    {"PUMPKIN", "Big orange fruit carved at Halloween"},  // 51
    {"BALLOON", "Party toy filled with air"},             // 52
    {"RAINBOW", "Red-to-violet arc in the sky"},          // 53
    {"WHISPER", "Speak very softly"},                     // 54
    {"SYMBOLISE", "Suggest or indicate"},                 // 55
    {"BICYCLE", "Two wheels and pedals"},                 // 56
    {"COMPASS", "Its needle points north"},               // 57
    {"HARVEST", "Gathering in the crops"},                // 58
    {"VOLCANO", "It erupts with lava"},                   // 59
    {"PENGUIN", "Black-and-white bird that cannot fly"},  // 60
    // ---- levels 61 to 80 ----------------------------------------------------
    {"DETECTIVE", "Solves crimes from clues"},           // 61
    {"SANDWICH", "Two slices of bread with filling"},    // 62
    {"BASEMENT", "Room below ground"},                   // 63
    {"CHAMPION", "Holder of the title"},                 // 64
    {"TREASURE", "Buried gold and jewels"},              // 65
    {"BRILLIANT", "Very bright or very clever"},         // 66
    {"PASSPORT", "Needed to travel abroad"},             // 67
    {"ENVELOPE", "A letter goes inside"},                // 68
    {"NIGHTMARE", "A terrifying dream"},                 // 69
    {"EMBLAZE", "Set on fire"},                          // 70
    {"MAGICIAN", "Pulls rabbits from hats"},             // 71
    {"UMBRELLA", "Keeps you dry in the rain"},           // 72
    {"ECLIPSE", "When the moon hides the sun"},          // 73
    {"DOLPHIN", "Clever, playful sea mammal"},           // 74
    {"BUCKLED", "Twist or Bend"},                        // 75
    {"LANTERN", "Carry it to light the way"},            // 76
    {"LULLABY", "Soft song for a sleepy baby"},          // 77
    {"GIRAFFE", "The tallest animal"},                   // 78
    {"PARADOX", "A statement that contradicts itself"},  // 79
    {"ODYSSEY", "An epic voyage"},                       // 80
    // ---- levels 81 to 100 ---------------------------------------------------
    {"CALENDAR", "Shows days, weeks and months"},  // 81
    {"CARNIVAL", "Street parade in costumes"},     // 82
    {"LIGHTNING", "Flash in a storm"},             // 83
    {"SKELETON", "All the body's bones"},          // 84
    {"NOTEBOOK", "Lined pages to write on"},       // 85
    {"MARATHON", "A race of 26 miles"},            // 86
    {"MAGNETIC", "Able to attract iron"},          // 87
    {"DINOSAUR", "Extinct giant reptile"},         // 88
    {"EQUATION", "Like 1 + 1 = 2"},                // 89
    {"CINNAMON", "Sweet brown spice from bark"},   // 90
    {"OBSTACLE", "Something in the way"},          // 91
    {"ALPHABET", "From A to Z"},                   // 92
    {"DIPLOMAT", "Speaks for a country abroad"},   // 93
    {"BLIZZARD", "Blinding snowstorm"},            // 94
    {"FRAGMENT", "Broken-off piece"},              // 95
    {"CONQUEST", "Victory over a land"},           // 96
    {"MOSQUITO", "Buzzing insect that bites"},     // 97
    {"KEYBOARD", "You type on it"},                // 98
    {"MOMENTUM", "Mass times velocity"},           // 99
    {"MULTIPLEX", "Watch Movie"},                  // 100
    // ---- levels 101 to 120 --------------------------------------------------
    {"ADVENTURE", "An exciting quest"},                // 101
    {"PASSENGER", "Rider, not driver"},                // 102
    {"HURRICANE", "Atlantic tropical storm"},          // 103
    {"SPAGHETTI", "Long thin Italian pasta"},          // 104
    {"AMBITIOUS", "Eager to get ahead"},               // 105
    {"ANCESTOR", "Family member from long ago"},       // 106
    {"OPTIMIST", "Someone who expects the best"},      // 107
    {"ASTRONAUT", "Person who travels into space"},    // 108
    {"STAMPEDE", "Panicked rush of a herd"},           // 109
    {"AVALANCHE", "Snow rushing downhill"},            // 110
    {"FLAMINGO", "Pink bird on one leg"},              // 111
    {"SERENADE", "Love song under a window"},          // 112
    {"PARACHUTE", "Slows a skydiver's fall"},          // 113
    {"SCULPTURE", "Carved work of art"},               // 114
    {"ELOQUENT", "Speaking beautifully and clearly"},  // 115
    {"TAPESTRY", "Woven wall picture"},                // 116
    {"ABUNDANT", "Plentiful and overflowing"},         // 117
    {"SCAFFOLD", "Builders' climbing frame"},          // 118
    {"VAGABOND", "Homeless wanderer"},                 // 119
    {"SOLSTICE", "Longest or shortest day"},           // 120
    // ---- levels 121 to 140: the rarest and longest --------------------------
    {"HANDSHAKE", "Greeting with clasped palms"},           // 121
    {"TELESCOPE", "Brings the stars closer"},               // 122
    {"PINEAPPLE", "Spiky tropical fruit"},                  // 123
    {"WATERFALL", "A river dropping over a cliff"},         // 124
    {"CROSSWORD", "Grid puzzle with clues"},                // 125
    {"HARMONICA", "Mouth organ"},                           // 126
    {"JELLYFISH", "See-through sea creature that stings"},  // 127
    {"BLUEPRINT", "An architect's plan"},                   // 128
    {"SNOWFLAKE", "Six-sided winter crystal"},              // 129
    {"HEDGEHOG", "Small animal covered in spines"},         // 130
    {"WHIRLWIND", "Spinning column of air"},                // 131
    {"SOMBRERO", "Wide-brimmed Mexican hat"},               // 132
    {"LABYRINTH", "A maze of winding paths"},               // 133
    {"GLADIATOR", "Roman fighter in an arena"},             // 134
    {"CHAMELEON", "Lizard that matches its surroundings"},  // 135
    {"ORANGUTAN", "Red-haired great ape of Borneo"},        // 136
    {"KILOMETER", "About five-eighths of a mile"},          // 137
    {"DANDELION", "Yellow weed with fluffy seeds"},         // 138
    {"XYLOPHONE", "Instrument of wooden bars"},             // 139
    {"SQUINT", "Close your 1 eye and see"},                 // 140
    // ---- kept, never shown --------------------------------------------------
    {"ILLUSION", "A false idea or belief"},  // 141
}};

}  // namespace

// The way to the rows from outside, since kRows is private to this source. Levels::OnCreate walks
// the result once and copies each Question and Hint into a Level of its own. The spelling that
// GetLevel writes back therefore changes those copies and leaves this table as it stands. The
// catalogue's size comes from here too: 142 rows give the valid numbers 0 to 141, and GetLevel
// throws for 142. Indexing this array directly with [] has no such check, so a caller must keep
// within the range itself.
const std::array<LevelRow, LevelTableSize>& LevelTable()
{
    // A reference is enough because the rows are constant and last for the whole program. The
    // views inside them point at string literals, which live as long, so a caller may keep either
    // without copying.
    return kRows;
}

}  // namespace velkaro
