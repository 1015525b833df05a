#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QStackedLayout;

namespace palvo {

// Consulted before a named route opens: returns a route to open instead, or nothing.
using Middleware = std::function<std::optional<QString>(const QString& route)>;
// Builds a new page for a route; the navigator owns it (and deletes it when it is popped).
using PageBuilder = std::function<QWidget*()>;

class UnknownRouteError : public std::runtime_error {
public:
    explicit UnknownRouteError(const QString& route);
};

// The stack of pages of a window's content area, with named routes.
// pushNamed(route): the route's middlewares are consulted in order; the first that returns a route
// replaces the target, and the replacement's middlewares are consulted in turn, until none
// redirects. The page of the final route is pushed: the page beneath stays, pop() returns to it.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void addRoute(const QString& name, PageBuilder build, std::vector<Middleware> middlewares = {});
    bool hasRoute(const QString& name) const;

    // The route that pushNamed(route) would open (runs the middlewares, with their side effects).
    // Throws UnknownRouteError for an unknown route, std::logic_error for a redirect loop.
    QString resolve(const QString& route) const;
    // Pushes the page of the resolved route and returns it.
    QWidget* pushNamed(const QString& route);
    // Pushes a page without a route of its own (its route name is `name`, maybe empty).
    QWidget* push(QWidget* page, const QString& name = {});
    // Removes and deletes the top page; false (nothing happens) when only one page is left.
    bool pop();

    QString currentRoute() const;
    QWidget* currentPage() const;
    QStringList routeStack() const;  // bottom first
    int depth() const { return static_cast<int>(names_.size()); }

    // The window's root navigator, for code without a widget at hand (like a global navigator key).
    static Navigator* root();
    static void setRoot(Navigator* navigator);

signals:
    void routeChanged(const QString& route);

private:
    struct Route {
        PageBuilder build;
        std::vector<Middleware> middlewares;
    };
    const Route& route(const QString& name) const;

    QStackedLayout* stack_;
    std::vector<std::pair<QString, Route>> routes_;
    QStringList names_;
};

}  // namespace palvo
