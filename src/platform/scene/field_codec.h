#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/scene/field_reader.h"
#include "platform/scene/object_template.h"

namespace sb {

/// Names of an enumeration's values for scene files, which may give either the name or the
/// number. Specialise for an enumeration: `static std::span<const EnumName> Values()`.
struct EnumName {
    std::string_view name;
    int value;
};
template <class E>
struct EnumNames {
    static std::span<const EnumName> Values() { return {}; }
};

/// Reads one field value of type F from a scene file. Specialise it to give a new kind of field
/// (services do so for their asset handles).
template <class F, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const FieldReader& in) { out = in.AsBool(); }
};
template <>
struct FieldCodec<int> {
    static void Read(int& out, const FieldReader& in) { out = in.AsInt(); }
};
template <>
struct FieldCodec<float> {
    static void Read(float& out, const FieldReader& in) { out = in.AsFloat(); }
};
template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const FieldReader& in) { out = in.AsString(); }
};
/// [x, y] or {"x": .., "y": ..}.
template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& out, const FieldReader& in);
};
/// [x, y] or [x, y, z] or {"x": .., "y": .., "z": ..}.
template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& out, const FieldReader& in);
};
/// [r, g, b], [r, g, b, a] (1 is full) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const FieldReader& in);
};
/// A template name.
template <>
struct FieldCodec<TemplateRef> {
    static void Read(TemplateRef& out, const FieldReader& in);
};

int ReadEnumValue(const FieldReader& in, std::span<const EnumName> names);

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const FieldReader& in) {
        out = static_cast<E>(ReadEnumValue(in, EnumNames<E>::Values()));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const FieldReader& in) {
        if (!in.IsArray()) in.Fail("expected a list");
        out.clear();
        out.resize(in.Size());
        // Read in place: reference elements register fixups that write to these very slots.
        for (size_t i = 0; i < out.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool element = false;
                FieldCodec<bool>::Read(element, in.At(i));
                out[i] = element;
            } else {
                FieldCodec<T>::Read(out[i], in.At(i));
            }
        }
    }
};

// References: a path (see FieldReader::ResolvePath) or null, resolved once the file is built.
SceneObject* ResolveObjectField(const FieldReader& in);
Component* ResolveComponentField(const FieldReader& in,
                                 const std::function<Component*(SceneObject&)>& pick);

/// The object, transform or component a reference field names; call inside FieldReader::Later.
template <class T>
T* ResolveReference(const FieldReader& in) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return ResolveObjectField(in);
    } else if constexpr (std::is_same_v<T, Transform>) {
        SceneObject* object = ResolveObjectField(in);
        return object ? &object->GetTransform() : nullptr;
    } else {
        static_assert(std::is_base_of_v<Component, T>, "references name objects or components");
        return static_cast<T*>(ResolveComponentField(
            in, [](SceneObject& o) -> Component* { return o.GetComponent<T>(); }));
    }
}

template <class T>
struct FieldCodec<T*> {
    static void Read(T*& out, const FieldReader& in) {
        out = nullptr;
        T** target = &out;
        in.Later([target, in] { *target = ResolveReference<T>(in); });
    }
};

template <class T>
struct FieldCodec<Weak<T>> {
    static void Read(Weak<T>& out, const FieldReader& in) {
        out.Reset();
        Weak<T>* target = &out;
        in.Later([target, in] { target->Reset(ResolveReference<T>(in)); });
    }
};

/// Resolves a scene-file listener of an event (target path, component type, operation,
/// optional argument) to a callable. The event's own value (if any) is passed when the
/// listener gives no argument of its own.
std::function<void(const Value*)> ResolveListener(const FieldReader& listener, bool eventHasValue);

template <class... Args>
struct FieldCodec<Event<Args...>> {
    static void Read(Event<Args...>& out, const FieldReader& in) {
        if (in.IsNull()) return;
        if (!in.IsArray()) in.Fail("expected a list of listeners");
        Event<Args...>* event = &out;
        for (size_t i = 0; i < in.Size(); ++i) {
            FieldReader listener = in.At(i);
            in.Later([event, listener] {
                auto call = ResolveListener(listener, sizeof...(Args) == 1);
                event->AddPersistentListener([call](const Args&... args) {
                    if constexpr (sizeof...(Args) == 1) {
                        const Value v = ToValue(args...);
                        call(&v);
                    } else {
                        call(nullptr);
                    }
                });
            });
        }
    }
};

}  // namespace sb
