$(document).ready(function () {
  var items = $('.menu li');
  items.on('click', function () {
    items.removeClass('active');
    $(this).addClass('active');
  });
  $('#title').text('Orchard');
  $('#count').text(items.length);
});
