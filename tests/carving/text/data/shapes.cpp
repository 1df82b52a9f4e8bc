/*
 * Square implements Shape's pure area() as side squared; main builds a vector of three 2.0-sided
 * Squares and returns 0 only when it holds three.
 */
#include "stdafx.h"
#include <vector>

class Shape {
public:
    virtual ~Shape() = default;
    virtual double area() const = 0;
};

class Square : public Shape {
public:
    explicit Square(double side) : side_(side) {}
    double area() const override { return side_ * side_; }
private:
    double side_;
};

int main()
{
    std::vector<Square> squares(3, Square(2.0));
    return squares.size() == 3 ? 0 : 1;
}
