#pragma once

class Parameter;

/** The interface through which a control is bound to one parameter of the parameter manager.
    The editor asks it which parameter a control belongs to (host context menus, gestures).
    No cost of its own. */
class ParamManagerComponent
{
public:
    virtual ~ParamManagerComponent() = default;

    /** Binds the control to a parameter and its index in the manager. */
    virtual void setParameterInfo (Parameter* parameter, int index) = 0;

    Parameter* getParameter() const { return m_parameter; }
    int getParameterIndex() const { return m_parameter_index; }

protected:
    Parameter* m_parameter = nullptr; // not owned
    int m_parameter_index = -1;       // -1: unbound
};
