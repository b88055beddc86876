// The language of the screens. Finnish is the game; English is an edition
// looked up where a text is written, with the Finnish text as the key, so
// that the code still shows what the Finnish screen says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Language { finnish, english };

// VOMP_LANGUAGE=en chooses English; anything else, or nothing, Finnish. The
// locale is never looked at.
void set_language_from_environment();
void set_language(Language language);
Language current_language();

// The text to show for a Finnish text: itself in Finnish, its English text
// from po/en.po in English. The context tells apart two English texts of
// one Finnish text (msgctxt in the PO file). A text the catalogue lacks is
// shown in Finnish and remembered for untranslated_texts().
std::string_view translated(std::string_view finnish);
std::string_view translated(std::string_view context, std::string_view finnish);

// The Finnish texts asked for in English that have no English text, in the
// order first asked, "context|text" where there is a context.
const std::vector<std::string>& untranslated_texts();
void forget_untranslated_texts();
