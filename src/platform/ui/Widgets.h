#pragma once
// The user-interface widgets: images with fill, text labels, buttons, sliders, textured elements
// and world-space text. They hold state only; layout, input and drawing read them.
#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/TypeBuilder.h"
#include "platform/math/Math.h"
#include "platform/ui/WidgetTypes.h"

namespace qb {

class Image : public Component {
    QB_COMPONENT(Image)
public:
    Color color{1, 1, 1, 1};
    AssetName sprite;
    FillMethod fillMethod = FillMethod::none;
    float fillAmount = 1;
    bool raycastTarget = true;

    static void describe(TypeBuilder<Image>& t) {
        t.field("color", &Image::color);
        t.field("sprite", &Image::sprite);
        t.field("fillMethod", &Image::fillMethod);
        t.field("fillAmount", &Image::fillAmount);
        t.field("raycastTarget", &Image::raycastTarget);
    }
    void setFillAmount(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
};

class Text : public Component {
    QB_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    HAlign align = HAlign::center;
    bool outline = true;

    static void describe(TypeBuilder<Text>& t) {
        t.field("text", &Text::text);
        t.field("fontSize", &Text::fontSize);
        t.field("color", &Text::color);
        t.field("align", &Text::align);
        t.field("outline", &Text::outline);
    }
};

// A pressable control; it looks pressed while held and greyed when not interactable. A click
// calls `onClick`, then each of `alsoOnClick` in order (a click sound beside the action).
class Button : public Component {
    QB_COMPONENT(Button)
public:
    bool interactable = true;
    Binding onClick;
    std::vector<Binding> alsoOnClick;
    bool pressed = false;

    static void describe(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable);
        t.field("onClick", &Button::onClick);
        t.field("alsoOnClick", &Button::alsoOnClick);
        t.field("pressed", &Button::pressed, FieldAccess::runtime);
    }
};

// A value on a bar; `fill` and `handle` are optional children that show it.
class Slider : public Component {
    QB_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    ObjectRef fill;
    ObjectRef handle;

    static void describe(TypeBuilder<Slider>& t) {
        t.field("minValue", &Slider::minValue);
        t.field("maxValue", &Slider::maxValue);
        t.field("wholeNumbers", &Slider::wholeNumbers);
        t.field("fill", &Slider::fill);
        t.field("handle", &Slider::handle);
        t.field("value", &Slider::value_);
    }
    float value() const { return value_; }
    void setValue(float v);
    // Position of the value along the bar, 0..1.
    float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

private:
    float value_ = 0;
};

// A textured element showing a movable window (x, y, width, height) of a repeating texture.
class TexturedImage : public Component {
    QB_COMPONENT(TexturedImage)
public:
    AssetName texture;
    Color color{1, 1, 1, 1};
    Vec4 uvRect{0, 0, 1, 1};

    static void describe(TypeBuilder<TexturedImage>& t) {
        t.field("texture", &TexturedImage::texture);
        t.field("color", &TexturedImage::color);
        t.field("uvRect", &TexturedImage::uvRect);
    }
};

// Text placed in the 3D world, facing the camera.
class Text3D : public Component {
    QB_COMPONENT(Text3D)
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float size = 0.6f;  // letter height in world units

    static void describe(TypeBuilder<Text3D>& t) {
        t.drawnOnly();
        t.field("text", &Text3D::text);
        t.field("color", &Text3D::color);
        t.field("size", &Text3D::size);
    }
};

}  // namespace qb
