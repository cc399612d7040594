// Double dispatch over element kinds: an element's accept calls the
// family operation (solid, shell, beam), which CElementVisitor routes to the
// operation of the element's kind.  Visitors derive from CElementVisitor and
// override the kinds they need.
#ifndef IELEMENTVISITOR_H
#define IELEMENTVISITOR_H

class IElement;

class IElementVisitor {
public:
    virtual ~IElementVisitor() = default;
    virtual void visitSolid(IElement* element) = 0;
    virtual void visitShell(IElement* element) = 0;
    virtual void visitBeam(IElement* element) = 0;
    virtual void visitTria(IElement* element) = 0;
    virtual void visitQuad(IElement* element) = 0;
    virtual void visitTetra(IElement* element) = 0;
    virtual void visitPenta(IElement* element) = 0;
    virtual void visitHexa(IElement* element) = 0;
    virtual void visitPyramid(IElement* element) = 0;
};

class CElementVisitor : public IElementVisitor {
public:
    void visitSolid(IElement* element) override;
    void visitShell(IElement* element) override;
    void visitBeam(IElement*) override {}
    void visitTria(IElement*) override {}
    void visitQuad(IElement*) override {}
    void visitTetra(IElement*) override {}
    void visitPenta(IElement*) override {}
    void visitHexa(IElement*) override {}
    void visitPyramid(IElement*) override {}
    virtual void visitOther(IElement*) {}
};

#endif
