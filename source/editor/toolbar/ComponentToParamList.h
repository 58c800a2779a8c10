#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One control mapped to a parameter index of the manager (-1: none). The control is not
    owned. */
struct ComponentToParam
{
    ComponentToParam() = default;
    ComponentToParam (juce::Component* c, int index) : component (c), parameterIndex (index) {}

    juce::Component* component = nullptr;
    int parameterIndex = -1;
};

/** Maps controls that are not parameter sliders to parameters, in the order they were added,
    so the editor can tell the host which parameter a control belongs to. Only controls that
    are showing count: a hidden control has no parameter for the host. A derived editor fills
    the list; the components must outlive it or be taken out (`remove`).

    Lookups walk the list (a handful of entries) and allocate nothing. Message thread only. */
class ComponentToParamList
{
public:
    void add (juce::Component* component, int index) { m_pairs.add ({component, index}); }
    /** Takes every pair of the component out. */
    void remove (juce::Component* component)
    {
        m_pairs.removeIf ([component] (const ComponentToParam& p) { return p.component == component; });
    }

    /** The index of the first pair of the component, when the component is showing; else -1. */
    int getParameter (juce::Component* component) const
    {
        for (const auto& p : m_pairs)
            if (p.component == component)
                return component != nullptr && component->isShowing() ? p.parameterIndex : -1;
        return -1;
    }

    /** The component of the first pair with the index whose component is showing; else null. */
    juce::Component* getComponent (int index) const
    {
        for (const auto& p : m_pairs)
            if (p.parameterIndex == index && p.component != nullptr && p.component->isShowing())
                return p.component;
        return nullptr;
    }

    int size() const { return m_pairs.size(); }

private:
    juce::Array<ComponentToParam> m_pairs;
};
