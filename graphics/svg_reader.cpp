// Documents: reading the bytes, and one element fitted into a box.
#include "graphics/svg_reader.hpp"

#include "foundation/xml_document.hpp"

#include <algorithm>
#include <cmath>

namespace agg::svg {

bool parse_document(TiXmlDocument& doc, std::string_view bytes)
{
    if (!parse_xml_document(doc, bytes, TiSVGVisitor::max_depth) || root_element(doc) == nullptr) {
        doc.Clear();
        return false;
    }
    return true;
}

const TiXmlElement* root_element(const TiXmlDocument& doc)
{
    return doc.FirstChildElement();
}

void read_element(const TiXmlElement& element, path_renderer& path)
{
    parser p(path);
    element.Accept(&p);
}

bool fit_transform(path_renderer& path, int w, int h, double x, double y, trans_affine& out)
{
    double x1, y1, x2, y2;
    path.bounding_rect(&x1, &y1, &x2, &y2);
    double bw = x2 - x1;
    double bh = y2 - y1;
    double scale = std::min(w / bw, h / bh);
    // Nothing stored, or a box that has no size or no finite size, draws nothing.
    if (!(bw >= 0.0) || !(bh >= 0.0) || !std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(x1 + bw / 2) ||
        !std::isfinite(y1 + bh / 2))
        return false;
    out.reset();
    out *= trans_affine_translation(-(x1 + bw / 2), -(y1 + bh / 2));
    out *= trans_affine_scaling(scale);
    out *= trans_affine_translation(x + w / 2.0, y + h / 2.0);
    return true;
}

} // namespace agg::svg
