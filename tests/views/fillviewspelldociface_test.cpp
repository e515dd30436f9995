/*
 * Checks how a spelling checker walks and changes the text of a form's fields. Init picks the
 * scope: all fields, one given field or, with neither, nothing. GetNextWord then hands out one
 * word per call until none are left, and ReplaceWord acts on the word handed out last. Redraw
 * comes at the end, closing the field's editor and updating the view.
 */
#include "views/fillviewspelldociface.h"

#include <gtest/gtest.h>

#include "fields/datatype.h"
#include "support/editform.h"

namespace {

std::vector<std::string> Walk(CSpellDocIFace& doc) {
    std::vector<std::string> words;
    std::string word;
    while (doc.GetNextWord(word, 51) == CSpellDocIFace::kWord) words.push_back(word);
    // The loop has already used up the first end result, so this second call checks that the end
    // is reported again.
    EXPECT_EQ(doc.GetNextWord(word, 51), CSpellDocIFace::kNoMoreWords);
    return words;
}

TEST(FillViewSpellDocIFace, WalksTheActiveFieldOrAllFieldsInReadingOrder) {
    EditForm form;
    struct Place {
        const char* value;
        // The fields are listed out of reading order on purpose: sorted by top and then left, the
        // third comes first, then the second, then the first.
        RECT rect;
    } places[] = {
        {"below", {300, 2000, 2300, 2400}},
        {"right", {3000, 300, 5000, 700}},
        {"first word", {300, 300, 2300, 700}},
    };
    std::vector<FFIELD*> fields;
    int16_t id = 1;
    for (const Place& p : places) {
        FFIELD* field = form.AddField(id, "F" + std::to_string(id), typeid_::Text, p.rect);
        field->GetDataType()->SetValueText(p.value);
        form.doc.GetFieldOrder().Add(field);
        fields.push_back(field);
        ++id;
    }
    FILLVIEWSPELLDOCIFACE all;
    ASSERT_TRUE(all.Init(&form.view, nullptr, true));
    EXPECT_EQ(Walk(all), (std::vector<std::string>{"first", "word", "right", "below"}));
    EXPECT_EQ(all.Current(), nullptr);

    FILLVIEWSPELLDOCIFACE one;
    ASSERT_TRUE(one.Init(&form.view, fields[1], false));
    EXPECT_EQ(Walk(one), std::vector<std::string>{"right"});

    FILLVIEWSPELLDOCIFACE none;
    ASSERT_TRUE(none.Init(&form.view, nullptr, false));
    EXPECT_TRUE(Walk(none).empty());
    // With no field to work on, these calls only have to return; no result is checked.
    none.ReplaceWord("x");
    none.InsertWord("x");
    none.Redraw();
}

TEST(FillViewSpellDocIFace, ReplacingAWordChangesTheFieldAndRedrawCloses) {
    EditForm form;
    FFIELD* field = form.AddField(1, "F1", typeid_::Text);
    field->GetDataType()->SetValueText("teh cat");
    FILLVIEWSPELLDOCIFACE doc;
    doc.Init(&form.view, field, false);
    std::string word;
    ASSERT_EQ(doc.GetNextWord(word, 51), CSpellDocIFace::kWord);
    EXPECT_EQ(word, "teh");
    doc.ShowWord();
    doc.ReplaceWord("the");
    // Counted after the replacement, so the difference of one belongs to Redraw alone.
    const int updates = form.view.updates;
    doc.Redraw();
    EXPECT_EQ(EditForm::Value(*field), "the cat");
    EXPECT_FALSE(field->GetDataType()->GetEditor());
    EXPECT_EQ(form.view.updates, updates + 1);
}

}  // namespace
