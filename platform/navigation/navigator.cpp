/*
 * Keeps a table of named routes and a stack of pages. pushNamed() resolves the name through the
 * middlewares, builds the page of the resulting route and passes it to push(); pop() undoes one
 * push. names_ and stack_ grow and shrink together, so the last name belongs to the top page, and
 * routeChanged goes out once both are up to date.
 */
#include "platform/navigation/navigator.h"

#include <QPointer>
#include <QStackedLayout>

namespace palvo {

namespace {
// QPointer turns null when the navigator is destroyed, so root() does not give a dangling pointer.
QPointer<Navigator>& rootNavigator() {
    static QPointer<Navigator> instance;
    return instance;
}
constexpr int kMaxRedirects = 32;
}  // namespace

UnknownRouteError::UnknownRouteError(const QString& route)
    : std::runtime_error(QStringLiteral("no route named \"%1\"").arg(route).toStdString()) {}

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() = default;

void Navigator::addRoute(const QString& name, PageBuilder build, std::vector<Middleware> middlewares) {
    for (auto& [existing, r] : routes_) {
        if (existing == name) {
            r = Route{std::move(build), std::move(middlewares)};
            return;
        }
    }
    routes_.emplace_back(name, Route{std::move(build), std::move(middlewares)});
}

bool Navigator::hasRoute(const QString& name) const {
    for (const auto& [existing, _] : routes_)
        if (existing == name) return true;
    return false;
}

// The reference points into routes_ and holds only until the next addRoute(), so a middleware or
// page builder must not add routes.
const Navigator::Route& Navigator::route(const QString& name) const {
    for (const auto& [existing, r] : routes_)
        if (existing == name) return r;
    throw UnknownRouteError(name);
}

QString Navigator::resolve(const QString& target) const {
    QString current = target;
    // Up to 32 redirects are followed, with one more round to check the last target; a redirect in
    // that 33rd round ends the loop and throws.
    for (int hops = 0; hops <= kMaxRedirects; ++hops) {
        std::optional<QString> redirect;
        for (const auto& middleware : route(current).middlewares) {
            redirect = middleware(current);
            if (redirect) break;
        }
        if (!redirect) return current;
        current = *redirect;
    }
    throw std::logic_error(QStringLiteral("redirect loop while opening \"%1\"").arg(target).toStdString());
}

QWidget* Navigator::pushNamed(const QString& target) {
    const QString name = resolve(target);
    QWidget* page = route(name).build();
    return push(page, name);
}

QWidget* Navigator::push(QWidget* page, const QString& name) {
    names_.append(name);
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    emit routeChanged(name);
    return page;
}

bool Navigator::pop() {
    if (names_.size() <= 1) return false;
    QWidget* page = stack_->widget(stack_->count() - 1);
    names_.removeLast();
    stack_->removeWidget(page);
    // removeWidget leaves the page a child of this widget, so it is hidden until it is deleted.
    page->hide();
    // Deferred, because a page may call pop() from one of its own handlers.
    page->deleteLater();
    stack_->setCurrentIndex(stack_->count() - 1);
    emit routeChanged(currentRoute());
    return true;
}

QString Navigator::currentRoute() const { return names_.isEmpty() ? QString() : names_.last(); }

QWidget* Navigator::currentPage() const { return stack_->count() ? stack_->widget(stack_->count() - 1) : nullptr; }

QStringList Navigator::routeStack() const { return names_; }

Navigator* Navigator::root() { return rootNavigator(); }

void Navigator::setRoot(Navigator* navigator) { rootNavigator() = navigator; }

}  // namespace palvo
